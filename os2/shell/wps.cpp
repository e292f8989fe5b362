// The desktop objects of the Workplace Shell on the host desktop.
#include "os2/wps.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/path_names.h"
#include "dos/sessions.h"
#include "os2/errors.h"
#include "os2/host.h"
#include "shell/desktop_dirs.h"
#include "shell/desktop_entry.h"
#include "shell/host_process.h"
#include "shell/made_folders.h"
#include "shell/object_files.h"
#include "shell/object_registry.h"
#include "shell/setup_string.h"

namespace os2::shell {
namespace {

using Setup = std::map<std::string, std::string>;

std::string SetupValue(const Setup& setup, const char* key) {
  const auto it = setup.find(key);
  return it == setup.end() ? "" : it->second;
}

std::string Upper(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The program that opens a file or folder with the desktop's default program.
std::string OpenerName() {
  const char* configured = ::getenv("OS2_OPEN_COMMAND");
  return configured && *configured ? configured : "xdg-open";
}

// The title as the desktop shows it: "^" is the Workplace Shell's line break.
std::string DisplayName(std::string title) {
  for (char& c : title)
    if (c == '^') c = ' ';
  return title;
}

// A host file name for an object's title.
std::string FileNameOf(const std::string& title) {
  std::string name = DisplayName(title);
  for (char& c : name)
    if (c == '/' || static_cast<unsigned char>(c) < ' ') c = '_';
  const size_t first = name.find_first_not_of(' ');
  const size_t last = name.find_last_not_of(' ');
  name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
  if (name.size() > 200) name.resize(200);
  if (name.empty() || name == "." || name == ".." || name[0] == '.') name = "Object" + name;
  return name;
}

// A shadow keeps its target's file type, so that the desktop opens it the same way.
std::string ShadowFileName(const std::string& title, const std::string& target) {
  std::string name = FileNameOf(title);
  const std::string base = target.substr(target.rfind('/') + 1);
  const size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  const std::string extension = base.substr(dot);
  if (name.size() <= extension.size() ||
      Upper(name.substr(name.size() - extension.size())) != Upper(extension))
    name += extension;
  return name;
}

// The name of a launcher's copy among the desktop's applications.
std::string ApplicationFileName(const std::string& id, const std::string& title) {
  std::string stem = id.empty() ? DisplayName(title) : id.substr(1, id.size() - 2);
  for (char& c : stem)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return "os2-" + stem + ".desktop";
}

// The host directory of a location: "<WP_DESKTOP>", an object id, or a folder's name.
std::optional<std::string> LocationDir(const char* location) {
  if (!location || !*location) return std::nullopt;
  const std::string text = location;
  if (text == kDesktopId) {
    const std::string desktop = DesktopDir();
    MakeFolders(desktop);
    return IsDirectory(desktop) ? std::optional(desktop) : std::nullopt;
  }
  std::optional<std::string> path;
  if (text.front() == '<') {
    path = ObjectIdPath(text);
  } else if (std::string host; Os2HostPath(location, host) == NO_ERROR) {
    path = host;
  }
  return path && IsDirectory(*path) ? path : std::nullopt;
}

// The host path of an existing object or file named by an object id or an OS/2 name.
std::optional<std::string> ExistingObject(const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::optional<std::string> path;
  if (name.front() == '<') {
    path = ObjectIdPath(name);
    if (path && name == kDesktopId) MakeFolders(*path);
  } else if (std::string host; Os2HostPath(name.c_str(), host) == NO_ERROR) {
    path = host;
  }
  return path && Exists(*path) ? path : std::nullopt;
}

// The file to hand over: a parameter text that is one whole path (blanks and all) of
// an existing file stays one argument.
std::vector<std::string> ProgramArguments(const std::string& parameters) {
  const size_t first = parameters.find_first_not_of(" \t");
  const size_t last = parameters.find_last_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::string whole = parameters.substr(first, last - first + 1);
  if (whole.find_first_of(" \t") != std::string::npos && whole.find('"') == std::string::npos) {
    const std::string host = HostArgument(whole);
    if (host != whole && Exists(host)) return {host};
  }
  std::vector<std::string> args;
  for (const auto& arg : SplitParameters(parameters)) args.push_back(HostArgument(arg));
  return args;
}

// The command line of a program object; empty without a program name.
std::vector<std::string> ProgramCommand(const Setup& setup) {
  const std::string exeName = SetupValue(setup, "EXENAME");
  if (exeName.find_first_not_of(' ') == std::string::npos) return {};
  std::vector<std::string> argv;
  const std::string upper = Upper(exeName);
  // The system editor and the information viewer are the desktop's default programs here.
  if (upper == "E.EXE" || upper == "VIEW.EXE") {
    argv.push_back(OpenerName());
  } else if (std::string host; ResolveProgram(exeName, host) == NO_ERROR) {
    argv.push_back(host);
  } else {
    argv.push_back(HostArgument(exeName));
  }
  for (auto& arg : ProgramArguments(SetupValue(setup, "PARAMETERS")))
    argv.push_back(std::move(arg));
  return argv;
}

// The field code of the file a launcher hands over: the desktop gives a host path and the
// program takes an OS/2 name, so the drive that maps the host's root goes before it.
std::string FileFieldCode() {
  std::string root;
  if (!Os2PathFromHost("/", root) || root.size() != 3 || root[1] != ':') return "%f";
  return root.substr(0, 2) + "%f";
}

std::string HostFileOf(const std::string& value) {
  return value.empty() ? "" : HostArgument(value);
}

// What one object is to become on disk, worked out before anything is touched.
struct ObjectPlan {
  ObjectKind kind = ObjectKind::None;
  std::string fileName;
  std::string icon;
  std::string shadowTarget;
  DesktopEntry launcher;
};

std::optional<ObjectPlan> PlanObject(const std::string& className, const std::string& title,
                                     const Setup& setup, const std::string& id) {
  ObjectPlan plan;
  plan.icon = HostFileOf(SetupValue(setup, "ICONFILE"));
  if (className == "WPFolder") {
    plan.kind = ObjectKind::Folder;
    plan.fileName = FileNameOf(title);
  } else if (className == "WPShadow") {
    const auto target = ExistingObject(SetupValue(setup, "SHADOWID"));
    if (!target) return std::nullopt;
    plan.kind = ObjectKind::Shadow;
    plan.shadowTarget = *target;
    plan.fileName = ShadowFileName(title, *target);
  } else if (className == "WPProgram") {
    const auto argv = ProgramCommand(setup);
    if (argv.empty()) return std::nullopt;
    const std::string filter = SetupValue(setup, "ASSOCFILTER");
    plan.kind = ObjectKind::Program;
    plan.fileName = FileNameOf(title) + ".desktop";
    plan.launcher.type = "Application";
    plan.launcher.name = DisplayName(title);
    plan.launcher.exec = ExecValue(argv, filter.empty() ? "" : FileFieldCode());
    plan.launcher.path = HostFileOf(SetupValue(setup, "STARTUPDIR"));
    plan.launcher.icon = plan.icon;
    plan.launcher.mimeTypes = MimeTypesOf(filter);
    plan.launcher.objectClass = "WPProgram";
    plan.launcher.application = ApplicationFileName(id, title);
  } else {
    return std::nullopt;
  }
  return plan;
}

bool WriteObject(const ObjectPlan& plan, const std::string& path) {
  switch (plan.kind) {
    case ObjectKind::Folder:
      return WriteFolder(path, plan.icon);
    case ObjectKind::Program:
      return WriteLauncher(path, plan.launcher);
    case ObjectKind::Shadow:
      return WriteShadow(path, plan.shadowTarget);
    default:
      return false;
  }
}

void ForgetBelow(const std::string& path) {
  ForgetObjectIdsBelow(path);
  ObjectHandles::Instance().ForgetBelow(path);
}

}  // namespace
}  // namespace os2::shell

HOBJECT WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString, PCSZ pszLocation,
                        ULONG ulFlags) {
  using namespace os2::shell;
  if (!pszClassName || ulFlags > CO_UPDATEIFEXISTS) return NULLHANDLE;
  const auto setup = ParseSetupString(pszSetupString ? pszSetupString : "");
  const auto dir = LocationDir(pszLocation);
  if (!setup || !dir) return NULLHANDLE;
  const std::string id = SetupValue(*setup, "OBJECTID");
  if (!id.empty() && (id.size() < 3 || id.front() != '<' || id.back() != '>' || id == kDesktopId))
    return NULLHANDLE;
  const auto plan = PlanObject(pszClassName, pszTitle ? pszTitle : "", *setup, id);
  if (!plan) return NULLHANDLE;

  std::string path = *dir + "/" + plan->fileName;
  std::optional<std::string> existing;
  if (auto known = id.empty() ? std::nullopt : ObjectIdPath(id);
      known && KindAt(*known) != ObjectKind::None)
    existing = known;
  else if (KindAt(path) != ObjectKind::None)
    existing = path;

  if (existing) {
    const ObjectKind there = KindAt(*existing);
    if (ulFlags == CO_FAILIFEXISTS || there == ObjectKind::Foreign) return NULLHANDLE;
    if (ulFlags == CO_UPDATEIFEXISTS) {
      if (there != plan->kind) return NULLHANDLE;
      path = *existing;
    } else {
      const bool removed = RemoveObject(*existing);
      ForgetBelow(*existing);
      if (!removed) return NULLHANDLE;
    }
  }
  if (!WriteObject(*plan, path)) return NULLHANDLE;
  if (!id.empty()) RememberObjectId(id, path);
  return ObjectHandles::Instance().HandleOf(path);
}

BOOL WinDestroyObject(HOBJECT hObject) {
  using namespace os2::shell;
  const auto path = ObjectHandles::Instance().PathOf(hObject);
  if (!path || *path == DesktopDir()) return FALSE;
  const bool removed = RemoveObject(*path);
  ForgetBelow(*path);
  RemoveEmptyMadeFolders();
  return removed ? TRUE : FALSE;
}

HOBJECT WinQueryObject(PCSZ pszObjectID) {
  using namespace os2::shell;
  const auto path = ExistingObject(pszObjectID ? pszObjectID : "");
  return path ? ObjectHandles::Instance().HandleOf(*path) : NULLHANDLE;
}

BOOL WinSetObjectData(HOBJECT hObject, PCSZ pszSetupString) {
  using namespace os2::shell;
  const auto path = ObjectHandles::Instance().PathOf(hObject);
  const auto setup = ParseSetupString(pszSetupString ? pszSetupString : "");
  if (!path || !setup || setup->empty() || !Exists(*path)) return FALSE;
  for (const auto& [key, value] : *setup) {
    const std::string how = Upper(value);
    if (key != "OPEN" || (how != "DEFAULT" && how != "ICON")) return FALSE;
    const std::string opener = FindHostProgram(OpenerName());
    if (opener.empty() || !StartDetached({opener, *path})) return FALSE;
  }
  return TRUE;
}
