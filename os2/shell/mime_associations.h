// The user's file-type associations (mimeapps.list): the launchers of program objects
// with a file filter are added to the "Added Associations" of their types, so that the
// host's file manager opens those files with the program, and taken out again.
#pragma once
#include <string>
#include <string_view>

namespace os2::shell {

// The text with application (a launcher's file name) added to every type of types
// ("application/zip;"); the rest of the text stays as it is.
std::string WithAssociations(std::string_view text, const std::string& application,
                             std::string_view types);
// The text without application among the added associations.
std::string WithoutAssociations(std::string_view text, const std::string& application);

// The same on the user's file; false when it could not be written.
bool AddAssociations(const std::string& application, std::string_view types);
bool RemoveAssociations(const std::string& application);

}  // namespace os2::shell
