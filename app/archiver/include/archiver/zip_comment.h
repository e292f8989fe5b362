// The archive comment at the boundary to Zip. Inside the program a comment ends every line
// with CR LF, as the lister's output is read (every line, the last one too). Zip's "-z"
// reads the comment from standard input, stores each LF as CR LF, drops the last line end
// and doubles a first empty line; the lister shows the stored comment with LF line ends and
// ends it with one. The file written here makes the comment read back after the Zip run
// the text that was written, and a comment of nothing but line ends no comment at all. A
// line of a single "." would end Zip's reading: inside the comment it gets a blank behind it.
#pragma once
#include <string>

#include "gui/file.h"
#include "gui/string.h"

// The bytes of the comment file for Zip's "-z" standard input.
std::string ZipCommentInput(const GuiString& comment);
// Writes ZipCommentInput(comment) into the file (replaced): GuiFileOk or the file's code.
GuiFileErrorCode WriteZipCommentFile(const GuiString& comment, const GuiString& file);
