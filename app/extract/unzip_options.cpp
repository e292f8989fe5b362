// The parts of an extraction that are plain rules: the option text of both vocabularies,
// the output path history and the batches of member names.
#include <string>

#include "app/globals.h"
#include "archiver/command_line.h"
#include "archiver/versions.h"
#include "extract/extraction.h"
#include "gui/decimal.h"

UnZipChoices PendingUnZipChoices;

GuiString UnZipOptionText(const UnZipChoices& choices, bool pkunzip, const GuiString& version) {
  const GuiString& mode = choices.replaceMode;
  if (pkunzip) {
    GuiString text = "/nofix /ext=";
    text = text + (mode == GuiString("Update")    ? "up "
                   : mode == GuiString("Freshen") ? "fresh "
                                                  : "all ");
    if (choices.respectPaths) text = text + "/dir ";
    return text + (choices.overwrite ? "/over=all " : "/over=never ");
  }
  std::string letters;
  if (!choices.respectPaths) letters += 'j';
  if (mode == GuiString("Update")) letters += 'u';
  if (mode == GuiString("Freshen")) letters += 'f';
  letters += choices.overwrite ? 'o' : 'n';
  if (UnZipVersionFrom512(version)) {
    letters += 'C';
    if (!choices.noLowerCase) letters += 'L';
  }
  return GuiString(" -") + letters.c_str();
}

void AddToOutputPathHistory(const GuiString& path) {
  SHORT& count = OutputPathHistoryCount;
  if (count > kOutputPathHistoryMax) count = kOutputPathHistoryMax;
  SHORT found = 0;
  for (SHORT i = 1; i <= count && found == 0; ++i)
    if (GuiUCase(OutputPathHistory[i]) == GuiUCase(path)) found = i;
  if (found == 1) return;
  if (found == 0) {
    if (count < kOutputPathHistoryMax) ++count;
    found = count;
  }
  for (SHORT j = found; j >= 2; --j) OutputPathHistory[j] = OutputPathHistory[j - 1];
  OutputPathHistory[1] = path;
}

LONG RunNameBatches(const NameBatches& b) {
  const LONG programLength = GuiLen(b.program);
  GuiString pending = b.base;
  bool named = false;  // the pending batch holds at least one name
  LONG done = 0;
  GuiString lastName = "";
  for (;;) {
    const GuiString name = b.next();
    if (name.isNothing() || GuiLen(name) == 0) break;
    ++done;
    if (b.total > 0) PercentDone = SHORT((done * 100 - 100) / b.total);
    if (b.stop()) break;
    // The name exactly as listed: a trimmed one could extract another member.
    const GuiString quoted = ProgramArgument(name, ArgumentUse::Member);
    if (quoted.isNothing()) {
      b.refuse(name);
      continue;
    }
    const GuiString item = GuiString(" ") + quoted;
    if (named && programLength + GuiLen(pending) + GuiLen(item) > kUnZipCommandLimit) {
      const bool goOn = b.run(pending, name);
      pending = b.base;
      named = false;
      if (!goOn) return done;
    }
    pending = pending + item;
    named = true;
    lastName = name;
  }
  if (named) {
    b.run(pending, lastName);
    PercentDone = 100;
  }
  return done;
}
