#include "archiver/zip_comment.h"

#include "archiver/line_ends.h"

std::string ZipCommentInput(const GuiString& comment) {
  const GuiString lfText = WithLfLineEnds(comment);
  std::string lf(lfText.text(), size_t(GuiLen(lfText)));
  // The lister drops empty lines in front of the comment: they are not written, so what is
  // read back is what was written (Zip would double the first of them too).
  const size_t first = lf.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  lf.erase(0, first);
  // Zip drops the last line end, and the lister adds one to a comment that does not end in
  // one: a last line that is empty needs a line end of its own.
  if (lf.back() != '\n') lf += '\n';
  if (lf.size() >= 2 && lf[lf.size() - 2] == '\n') lf += '\n';
  // A line of a single "." ends Zip's reading. The last one goes without its line end, which
  // Zip drops anyway; one in the middle keeps the rest of the comment by a blank behind it.
  for (size_t start = 0; start < lf.size();) {
    const size_t end = lf.find('\n', start);
    if (end - start == 1 && lf[start] == '.') {
      if (end + 1 == lf.size()) {
        lf.pop_back();
        break;
      }
      lf.insert(end, 1, ' ');
    }
    start = lf.find('\n', start) + 1;
  }
  return lf;
}

GuiFileErrorCode WriteZipCommentFile(const GuiString& comment, const GuiString& file) {
  GuiFile* out = nullptr;
  if (GuiFileErrorCode rc = GuiFileOpen(file, GuiFileModeWrite | GuiFileModeBinary, &out))
    return rc;
  const std::string bytes = ZipCommentInput(comment);
  GuiFileErrorCode rc = GuiFileOk;
  if (!bytes.empty()) rc = GuiFilePrint(out, GuiString(bytes));
  const GuiFileErrorCode closed = GuiFileClose(out);
  return rc != GuiFileOk ? rc : closed;
}
