// A host file manager's folder window for the drag tests: an X client of the test's own
// that takes the drop of files from the program by direct save or as file URIs.
// Include it last: Xlib's macros would clash with the headers before it.
#pragma once
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "xdnd_fixture.h"

namespace hostfolder {

using xdndtest::Client;

// The parts of text between the ends, empty parts left out.
inline std::vector<std::string> Lines(const std::string& text, const char* end = "\n") {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    if (stop > start) lines.push_back(text.substr(start, stop - start));
    start = stop + std::string(end).size();
  }
  return lines;
}

// The host path of a file URI of this machine.
inline std::string PathOfUri(const std::string& uri) {
  std::string path;
  for (size_t i = 7; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size()) {
      path += char(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

// A file manager's folder window: XdndAware, it takes every offer as a copy and, on the
// drop, asks for the files in the form it was made for, then says whether it got them.
class HostFolder {
 public:
  enum class Form { DirectSave, FileUris };

  // Its window is mapped at (x, y) of the root, where no window manager places it elsewhere.
  HostFolder(const std::string& display, Form form, const std::string& folder, int x, int y)
      : client_(display, x, y, true), form_(form), folder_(folder) {
    const long version = 5;
    XChangeProperty(client_.display(), client_.window(), client_.atom("XdndAware"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
    XSync(client_.display(), False);
    client_.Pump([this](const XEvent& e) { Handle(e); });
  }

  ::Window window() const { return client_.window(); }
  bool Positioned() {
    std::lock_guard lock(mutex_);
    return positioned_;
  }
  bool Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  // What the folder received ('S' or 'F' of a direct save, or the URI list), its answer,
  // and whether the source offered direct save.
  std::string Data() {
    std::lock_guard lock(mutex_);
    return data_;
  }
  bool Accepted() {
    std::lock_guard lock(mutex_);
    return accepted_;
  }
  bool OfferedSave() {
    std::lock_guard lock(mutex_);
    return offeredSave_;
  }

 private:
  void Handle(const XEvent& e) {
    std::lock_guard lock(mutex_);
    const Atom save = client_.atom("XdndDirectSave0");
    if (e.type == ClientMessage) {
      const Atom type = e.xclient.message_type;
      const long* l = e.xclient.data.l;
      if (type == client_.atom("XdndEnter")) {
        source_ = ::Window(l[0]);
        offeredSave_ = Atom(l[2]) == save || Atom(l[3]) == save || Atom(l[4]) == save;
      } else if (type == client_.atom("XdndPosition")) {
        positioned_ = true;
        client_.Send(source_, client_.atom("XdndStatus"), long(client_.window()), 1, 0, 0,
                     long(client_.atom("XdndActionCopy")));
      } else if (type == client_.atom("XdndDrop")) {
        if (form_ == Form::DirectSave) {
          // The file the folder wants: its own path with the name the source proposed.
          const std::string name = client_.Property(source_, save);
          const std::string uri = "file://" + folder_ + "/" + name;
          XChangeProperty(client_.display(), source_, save, client_.atom("text/plain"), 8,
                          PropModeReplace, reinterpret_cast<const unsigned char*>(uri.data()),
                          int(uri.size()));
        }
        XConvertSelection(client_.display(), client_.atom("XdndSelection"),
                          form_ == Form::DirectSave ? save : client_.atom("text/uri-list"),
                          client_.atom("FOLDER_DROP"), client_.window(), CurrentTime);
        XFlush(client_.display());
      }
    } else if (e.type == SelectionNotify) {
      data_ = e.xselection.property
                  ? client_.Property(client_.window(), client_.atom("FOLDER_DROP"))
                  : "(refused)";
      accepted_ = form_ == Form::DirectSave ? data_ == "S" : TakeFiles();
      client_.Send(source_, client_.atom("XdndFinished"), long(client_.window()), accepted_ ? 1 : 0,
                   accepted_ ? long(client_.atom("XdndActionCopy")) : 0, 0, 0);
      finished_ = true;
    }
  }

  // Copies the files of the URI list into the folder, as a file manager does.
  bool TakeFiles() {
    const std::vector<std::string> uris = Lines(data_, "\r\n");
    if (uris.empty()) return false;
    std::error_code error;
    for (const std::string& uri : uris) {
      if (uri.rfind("file://", 0) != 0) return false;
      const std::filesystem::path from = PathOfUri(uri);
      std::filesystem::copy(from, std::filesystem::path(folder_) / from.filename(),
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing,
                            error);
      if (error) return false;
    }
    return true;
  }

  Client client_;
  const Form form_;
  const std::string folder_;
  std::mutex mutex_;
  ::Window source_ = 0;
  bool offeredSave_ = false, positioned_ = false, finished_ = false, accepted_ = false;
  std::string data_;
};

}  // namespace hostfolder
