// The multi-line entry field's MLM_ messages, in groups: its settings, lines and lengths,
// text in and out, and the selection with undo and the clipboard.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>

#include "mle.h"

namespace os2pm::mle {

namespace {

// A negative position means the end of the text, and one past the end is lowered to it. Messages
// that take a negative position as the cursor must test for it before they call this.
size_t Clamp(const MleState& m, IPT ipt) {
  return ipt < 0 ? m.buf.size() : std::min<size_t>(ipt, m.buf.size());
}

// MLM_IMPORT: the bytes of the import buffer go in at *pipt, which moves past them.
MRESULT Import(MleState& m, PIPT pipt, ULONG cb) {
  if (pipt == nullptr || m.ieBuffer == nullptr) return MRFROMLONG(0);
  // A negative position inserts at the cursor, not at the end as Clamp alone would have it.
  size_t at = *pipt < 0 ? m.buf.cursor() : Clamp(m, *pipt);
  // The count is held to the size given with MLM_SETIMPORTEXPORT, so a larger cb does not read
  // past the buffer.
  std::string text = ImportText(std::string_view(m.ieBuffer, std::min(cb, m.ieSize)), m.format);
  // A CR LF split between two imports is one line end too.
  size_t from = at;
  // ImportText leaves a CR at the end of one import in the text. When the next begins with LF, the
  // range to replace is widened to take that CR in: "a\r" and then "\nb" at 2 replaces from 1,
  // giving "a\nb" with *pipt at 3.
  if (m.format != MLFIE_NOTRANS && !text.empty() && text[0] == '\n' && at > 0 &&
      m.buf.text()[at - 1] == '\r')
    --from;
  const size_t put = m.Replace(from, at, text, false);
  *pipt = IPT(from + put);
  // The answer counts bytes of the buffer, not characters stored. When everything went in, that is
  // the whole count, dropped CRs included; otherwise the part that went in is measured as it would
  // be exported, so "a\nb" counts as 4 under translation.
  const size_t consumed =
      put == text.size() ? std::min(cb, m.ieSize) : ExportLength(text.substr(0, put), m.format);
  return MRFROMLONG(consumed);
}

// MLM_EXPORT: text from *pipt into the export buffer, as many characters as *pcb says and
// the buffer holds; *pipt moves past them and *pcb keeps what is left to export.
MRESULT Export(MleState& m, PIPT pipt, PULONG pcb) {
  if (pipt == nullptr || pcb == nullptr || m.ieBuffer == nullptr) return MRFROMLONG(0);
  const size_t from = Clamp(m, *pipt);
  // Clamp keeps from within the text, so the subtraction cannot wrap around.
  const size_t wanted = std::min<size_t>(*pcb, m.buf.size() - from);
  size_t taken = 0, written = 0;
  const std::string& text = m.buf.text();
  const bool translate = m.format != MLFIE_NOTRANS;
  // Characters taken and bytes written are counted apart, since a line end may be one character
  // but two bytes. The first moves *pipt and lowers *pcb, the second is the answer.
  while (taken < wanted) {
    const size_t j = from + taken;
    // A line end goes out as CR LF unless the text holds the CR itself.
    const bool crlf = translate && text[j] == '\n' && (j == 0 || text[j - 1] != '\r');
    const size_t n = crlf ? 2 : 1;
    // A CR LF pair is never split between two exports. With a buffer of 2 bytes, "a\nb" gives "a"
    // first and returns 1, then CR LF on the next call, then "b". No terminating zero is written.
    if (written + n > m.ieSize) break;
    if (crlf) m.ieBuffer[written++] = '\r';
    m.ieBuffer[written++] = text[j];
    ++taken;
  }
  *pipt = IPT(from + taken);
  *pcb -= ULONG(taken);
  return MRFROMLONG(written);
}

// The four named modes answer with one position in full; any other value packs both ends of the
// selection into 16 bits each.
MRESULT QuerySel(const MleState& m, ULONG how) {
  switch (how) {
    case MLFQS_MINSEL:
      return MRFROMLONG(m.buf.selMin());
    case MLFQS_MAXSEL:
      return MRFROMLONG(m.buf.selMax());
    case MLFQS_ANCHORSEL:
      return MRFROMLONG(m.buf.anchor());
    case MLFQS_CURSORSEL:
      return MRFROMLONG(m.buf.cursor());
    default:
      return MRFROM2SHORT(USHORT(m.buf.selMin()), USHORT(m.buf.selMax()));
  }
}

// The length test comes first, so the loop stays inside the text. Bytes are made unsigned because
// std::tolower is undefined for negative values other than EOF.
bool Matches(std::string_view text, size_t at, std::string_view find, bool caseSensitive) {
  if (at + find.size() > text.size()) return false;
  for (size_t i = 0; i < find.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[at + i]),
               b = static_cast<unsigned char>(find[i]);
    if (caseSensitive ? a != b : std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

// MLM_SEARCH: finds (and with MLFSEARCH_CHANGEALL replaces) the text of the search data.
MRESULT Search(MleState& m, ULONG flags, PMLE_SEARCHDATA sd) {
  // An empty search text is refused: it would match everywhere, and changing all with an empty
  // replacement would never move on.
  if (sd == nullptr || sd->pchFind == nullptr || sd->cchFind <= 0) return MRFROMLONG(FALSE);
  const std::string find(sd->pchFind, size_t(sd->cchFind));
  // A missing or empty replacement is an empty string, so changing all then deletes the matches.
  const std::string replace = sd->pchReplace != nullptr && sd->cchReplace > 0
                                  ? std::string(sd->pchReplace, size_t(sd->cchReplace))
                                  : std::string();
  const bool exact = flags & MLFSEARCH_CASESENSITIVE;
  size_t at = sd->iptStart < 0 ? m.buf.cursor() : Clamp(m, sd->iptStart);
  bool found = false;
  while (true) {
    // Worked out again on each pass, because a replacement changes the length of the text. A match
    // must end at or before this position to count.
    const size_t stop = sd->iptStop < 0 ? m.buf.size() : Clamp(m, sd->iptStop);
    while (at + find.size() <= stop && !Matches(m.buf.text(), at, find, exact)) ++at;
    if (at + find.size() > stop) break;
    found = true;
    // The search data reports the match back to the caller. When all are changed it ends up
    // holding the last match, in positions that include the replacements made before it.
    sd->iptStart = IPT(at);
    sd->cchFound = USHORT(find.size());
    if (!(flags & MLFSEARCH_CHANGEALL)) break;
    m.Replace(at, at + find.size(), replace, false);
    // A given stop moves with the text behind it: with a stop of 20, replacing 3 characters by 5
    // makes it 22. A negative stop stays the end of the text.
    if (sd->iptStop >= 0) sd->iptStop += IPT(replace.size()) - IPT(find.size());
    // Goes on behind the replacement, so changing "a" to "aa" does not find its own result again.
    at += replace.size();
  }
  if (found && (flags & MLFSEARCH_SELECTMATCH) && !(flags & MLFSEARCH_CHANGEALL)) {
    m.buf.Select(size_t(sd->iptStart), size_t(sd->iptStart) + find.size());
    m.ShowCaret();
  }
  return MRFROMLONG(found ? TRUE : FALSE);
}

// Stores the new colour index in the slot, a reference to one of the record's two colours, and
// returns the old one as the message's answer.
LONG SetColor(MleState& m, LONG& slot, LONG index) {
  const LONG old = std::exchange(slot, index);
  m.Redraw();
  return old;
}

// The field's settings: the limit, the format rectangle, word wrap, tab stops, read-only,
// the changed flag, the colours and the refresh.
std::optional<MRESULT> Settings(HWND hwnd, MleState& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MLM_SETTEXTLIMIT: {
      // A negative limit means none, and the query below answers -1 for that state.
      const LONG limit = LONG(LONGFROMMP(mp1));
      // A limit below the text would cut it: refused, the text stays whole.
      if (limit >= 0 && size_t(limit) < m.buf.size()) return MRFROMLONG(FALSE);
      m.buf.setLimit(limit < 0 ? edit::EditBuffer::kNoLimit : size_t(limit));
      return MRFROMLONG(TRUE);
    }
    case MLM_QUERYTEXTLIMIT:
      return MRFROMLONG(m.buf.limit() == edit::EditBuffer::kNoLimit ? -1 : LONG(m.buf.limit()));
    case MLM_SETFORMATRECT:
    case MLM_QUERYFORMATRECT:
      if (msg == MLM_QUERYFORMATRECT && PVOIDFROMMP(mp1) != nullptr) {
        // The rectangle is the size of the text area moved to the origin: an area from 4 to 204
        // across is reported as 0 to 200.
        const RECTL area = TextRect(hwnd, m);
        *static_cast<PRECTL>(PVOIDFROMMP(mp1)) =
            RECTL{0, 0, area.xRight - area.xLeft, area.yTop - area.yBottom};
      }
      return MRFROMLONG(TRUE);
    case MLM_SETWRAP:
      m.wrap = SHORT1FROMMP(mp1) != 0;
      // Set before the calls below, so that rows asked for from here on are built for the new wrap
      // mode.
      m.layoutDirty = true;
      m.xOffset = 0;
      UpdateScrollBars(hwnd, m);
      m.ShowCaret();
      m.Redraw();
      return MRFROMLONG(TRUE);
    case MLM_QUERYWRAP:
      return MRFROMLONG(m.wrap ? TRUE : FALSE);
    case MLM_SETTABSTOP:
      // Kept at 1 or more, as Layout::Build takes a stop of 0 or less to mean no tab stops and
      // measures a tab like a plain character.
      m.tabStop = std::max<LONG>(LONG(LONGFROMMP(mp1)), 1);
      m.layoutDirty = true;
      m.Redraw();
      return MRFROMLONG(TRUE);
    case MLM_QUERYTABSTOP:
      return MRFROMLONG(m.tabStop);
    case MLM_SETREADONLY: {
      // Read before the style changes, since the answer is the earlier state. The style bit is the
      // only record of it: ReadOnly looks there each time.
      const bool was = m.ReadOnly();
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? MLS_READONLY : 0, MLS_READONLY);
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case MLM_QUERYREADONLY:
      return MRFROMLONG(m.ReadOnly() ? TRUE : FALSE);
    case MLM_QUERYCHANGED:
      return MRFROMLONG(m.changed ? TRUE : FALSE);
    case MLM_SETCHANGED:
      // Answers with the flag as it was before the call.
      return MRFROMLONG(std::exchange(m.changed, SHORT1FROMMP(mp1) != 0) ? TRUE : FALSE);
    case MLM_SETTEXTCOLOR:
      return MRFROMLONG(SetColor(m, m.textColor, LONG(LONGFROMMP(mp1))));
    case MLM_QUERYTEXTCOLOR:
      return MRFROMLONG(m.textColor);
    case MLM_SETBACKCOLOR:
      return MRFROMLONG(SetColor(m, m.backColor, LONG(LONGFROMMP(mp1))));
    case MLM_QUERYBACKCOLOR:
      return MRFROMLONG(m.backColor);
    case MLM_DISABLEREFRESH:
      // Disables nest: after two of them, only the second enable brings the field up to date.
      ++m.refreshOff;
      return MRFROMLONG(TRUE);
    case MLM_ENABLEREFRESH:
      // An enable without an open disable does nothing, so the count cannot go below zero.
      if (m.refreshOff > 0 && --m.refreshOff == 0) {
        UpdateScrollBars(hwnd, m);
        m.ShowCaret();
        m.Redraw();
      }
      return MRFROMLONG(TRUE);
    default:
      return std::nullopt;
  }
}

// Lines and lengths, and the first character in view.
std::optional<MRESULT> Lines(HWND hwnd, MleState& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Built only for the messages that read it, so imports with refresh off stay cheap.
  const auto layout = [&]() -> const Layout& { return LayoutOf(hwnd, m); };
  switch (msg) {
    case MLM_QUERYLINECOUNT:
      return MRFROMLONG(layout().count());
    case MLM_CHARFROMLINE: {
      const LONG line = LONG(LONGFROMMP(mp1));
      // A negative line means the cursor's row; a line past the last row answers -1.
      const size_t row = line < 0 ? layout().RowOf(m.buf.cursor()) : size_t(line);
      return MRFROMLONG(row < layout().count() ? LONG(layout().rows()[row].start) : -1);
    }
    case MLM_LINEFROMCHAR: {
      const LONG ipt = LONG(LONGFROMMP(mp1));
      return MRFROMLONG(layout().RowOf(ipt < 0 ? m.buf.cursor() : Clamp(m, ipt)));
    }
    case MLM_QUERYLINELENGTH:
    case MLM_QUERYFORMATLINELENGTH: {
      const LONG ipt = LONG(LONGFROMMP(mp1));
      const size_t at = ipt < 0 ? m.buf.cursor() : Clamp(m, ipt);
      const Row& r = layout().rows()[layout().RowOf(at)];
      // The LF counts as part of the line. A row that ends at a wrap has none, so its end stays as
      // it is.
      const size_t end = r.end < m.buf.size() && m.buf.text()[r.end] == '\n' ? r.end + 1 : r.end;
      // One message measures the whole row in stored characters, the other from the given position
      // on in exported bytes. For "ab\ncd" at position 1 the first gives 3 ("ab\n"), and the
      // second also 3 under translation ("b" and CR LF).
      const size_t from = msg == MLM_QUERYLINELENGTH ? r.start : at;
      const std::string_view part = std::string_view(m.buf.text()).substr(from, end - from);
      return MRFROMLONG(msg == MLM_QUERYLINELENGTH ? part.size() : ExportLength(part, m.format));
    }
    case MLM_QUERYTEXTLENGTH:
      return MRFROMLONG(m.buf.size());
    case MLM_QUERYFORMATTEXTLENGTH: {
      // A negative start is the end of the text and so gives 0; a negative count means everything
      // from the start on.
      const size_t from = Clamp(m, LONG(LONGFROMMP(mp1)));
      const LONG count = LONG(LONGFROMMP(mp2));
      const size_t n =
          count < 0 ? m.buf.size() - from : std::min<size_t>(count, m.buf.size() - from);
      return MRFROMLONG(ExportLength(std::string_view(m.buf.text()).substr(from, n), m.format));
    }
    case MLM_QUERYFIRSTCHAR:
      // firstRow may lie past the end when the rows have become fewer, so it is held to the last
      // one. Layout keeps at least one row, which makes the subtraction sound.
      return MRFROMLONG(layout().rows()[std::min(m.firstRow, layout().count() - 1)].start);
    case MLM_SETFIRSTCHAR:
      ScrollTo(hwnd, m, layout().RowOf(Clamp(m, LONG(LONGFROMMP(mp1)))), m.xOffset);
      return MRFROMLONG(TRUE);
    default:
      return std::nullopt;
  }
}

// Text in and out: the import and export buffer and its format, delete, insert and search.
std::optional<MRESULT> Transfer(HWND hwnd, MleState& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MLM_FORMAT:
      // Only later conversions use the new format; the text already held is not converted again.
      m.format = LONGFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case MLM_SETIMPORTEXPORT:
      // Only the pointer is kept. The buffer stays the program's and must remain valid until
      // another, or null, is set; null also makes the size 0, and then Import and Export answer 0.
      m.ieBuffer = static_cast<char*>(PVOIDFROMMP(mp1));
      m.ieSize = m.ieBuffer != nullptr ? LONGFROMMP(mp2) : 0;
      return MRFROMLONG(TRUE);
    case MLM_QUERYIMPORTEXPORT:
      if (auto** out = static_cast<char**>(PVOIDFROMMP(mp1))) *out = m.ieBuffer;
      return MRFROMLONG(m.ieSize);
    case MLM_IMPORT:
      return Import(m, static_cast<PIPT>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
    case MLM_EXPORT:
      return Export(m, static_cast<PIPT>(PVOIDFROMMP(mp1)), static_cast<PULONG>(PVOIDFROMMP(mp2)));
    case MLM_DELETE: {
      // A negative start falls on the end of the text, so nothing is deleted; a negative count
      // deletes through to the end.
      const size_t from = Clamp(m, LONG(LONGFROMMP(mp1)));
      const LONG count = LONG(LONGFROMMP(mp2));
      const size_t to =
          count < 0 ? m.buf.size() : std::min<size_t>(from + size_t(count), m.buf.size());
      m.Delete(from, to);
      return MRFROMLONG(to - from);
    }
    case MLM_INSERT: {
      const auto* p = static_cast<const char*>(PVOIDFROMMP(mp1));
      if (p == nullptr) return MRFROMLONG(0);
      // Takes the place of the selection, or goes in at the cursor when nothing is selected. The
      // text is read up to its terminating zero.
      return MRFROMLONG(m.Replace(m.buf.selMin(), m.buf.selMax(), ImportText(p, m.format), false));
    }
    case MLM_SEARCH:
      return Search(m, LONGFROMMP(mp1), static_cast<PMLE_SEARCHDATA>(PVOIDFROMMP(mp2)));
    default:
      return std::nullopt;
  }
}

// The selection, undo and the clipboard.
std::optional<MRESULT> Selection(HWND hwnd, MleState& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MLM_SETSEL:
      m.buf.Select(Clamp(m, LONG(LONGFROMMP(mp1))), Clamp(m, LONG(LONGFROMMP(mp2))));
      // Forgets the x kept for Up and Down, so the next such move starts from the new caret place.
      m.goalX = -1;
      m.ShowCaret();
      return MRFROMLONG(TRUE);
    case MLM_QUERYSEL:
      return QuerySel(m, LONGFROMMP(mp1));
    case MLM_QUERYSELTEXT: {
      auto* out = static_cast<char*>(PVOIDFROMMP(mp1));
      // The program's buffer must hold the exported length and a terminating zero: "a\nb" under
      // translation writes 5 bytes and answers 4. A null pointer asks for the length alone.
      const std::string text = ExportText(m.SelectedText(), m.format);
      if (out != nullptr) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
      }
      return MRFROMLONG(text.size());
    }
    case MLM_QUERYUNDO:
      // The low half names the message that would undo, or is 0 when there is nothing to undo.
      return MRFROM2SHORT(m.buf.canUndo() ? MLM_UNDO : 0, 0);
    case MLM_UNDO:
      // With nothing to undo, the field is not reported as changed.
      if (!m.buf.Undo()) return MRFROMLONG(FALSE);
      m.Changed();
      return MRFROMLONG(TRUE);
    case MLM_RESETUNDO:
      m.buf.ResetUndo();
      return MRFROMLONG(TRUE);
    case MLM_CUT:
      m.Cut();
      return MRFROMLONG(TRUE);
    case MLM_COPY:
      return MRFROMLONG(m.Copy() ? TRUE : FALSE);
    case MLM_PASTE:
      m.Paste();
      return MRFROMLONG(TRUE);
    case MLM_CLEAR:
      m.Delete(m.buf.selMin(), m.buf.selMax());
      return MRFROMLONG(TRUE);
    default:
      return std::nullopt;
  }
}

}  // namespace

MRESULT Message(HWND hwnd, MleState& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Each group answers nullopt for a message it does not know, which passes it to the next. No
  // message is in two groups, so their order does not affect the answer. The four must share one
  // signature to stand in this list.
  for (const auto group : {Settings, Lines, Transfer, Selection}) {
    if (std::optional<MRESULT> answer = group(hwnd, m, msg, mp1, mp2)) return *answer;
  }
  // A message that no group knows gets a null answer and does not reach WinDefWindowProc, since
  // MleWndProc returns this result directly.
  return nullptr;
}

}  // namespace os2pm::mle
