// The layer's table of HFILE numbers. Each entry holds an object (a file, a device, a
// pipe end, ...); duplicates of a handle share the object, and with it the host
// descriptor and the file pointer. The object goes when its last handle is closed.
// Entries 0, 1 and 2 start as the process's standard input, output and error; changing
// them changes only the table, never the process's descriptors 0 to 2.
#pragma once
#include <memory>
#include <string>

#include "os2/dosfile.h"
#include "os2/errors.h"

namespace os2 {

enum class HandleKind { File, Device, Pipe, Queue };

class HandleObject {
 public:
  virtual ~HandleObject() = default;
  virtual HandleKind Kind() const = 0;
  virtual APIRET Read(void* buffer, ULONG cb, ULONG& actual) = 0;
  virtual APIRET Write(const void* buffer, ULONG cb, ULONG& actual) = 0;
  // Moves the pointer: method FILE_BEGIN, FILE_CURRENT or FILE_END.
  virtual APIRET Seek(LONGLONG offset, ULONG method, LONGLONG& position) = 0;
  virtual APIRET SetSize(LONGLONG size) = 0;
  virtual APIRET Flush() = 0;
  // The status at FIL_STANDARD or FIL_STANDARDL into a caller's buffer.
  virtual APIRET QueryInfo(ULONG level, PVOID buffer, ULONG cb) = 0;
  // The host descriptor behind the object, -1 when there is none.
  virtual int HostDescriptor() const { return -1; }
  // The last handle of the object was closed while another thread may still be inside
  // one of its calls: an object whose calls can block wakes them here.
  virtual void LastHandleClosed() {}
};

// An object over a host descriptor, which it closes at the end when it owns it.
class DescriptorObject : public HandleObject {
 public:
  struct Access {
    bool read = false;
    bool write = false;
  };
  // name is the host file name (last component) for the attributes; "" for none.
  DescriptorObject(int fd, bool owned, Access access, HandleKind kind, std::string name = {});
  ~DescriptorObject() override;
  DescriptorObject(const DescriptorObject&) = delete;
  DescriptorObject& operator=(const DescriptorObject&) = delete;

  HandleKind Kind() const override { return kind_; }
  APIRET Read(void* buffer, ULONG cb, ULONG& actual) override;
  APIRET Write(const void* buffer, ULONG cb, ULONG& actual) override;
  APIRET Seek(LONGLONG offset, ULONG method, LONGLONG& position) override;
  APIRET SetSize(LONGLONG size) override;
  APIRET Flush() override;
  APIRET QueryInfo(ULONG level, PVOID buffer, ULONG cb) override;
  int HostDescriptor() const override { return fd_; }

 private:
  int fd_;
  bool owned_;
  Access access_;
  HandleKind kind_;
  std::string name_;
};

inline constexpr HFILE kNewHandle = 0xFFFFFFFF;
inline constexpr HFILE kHandleLimit = 0x10000;  // handles are below this number

// Puts the object at the lowest free number; ERROR_TOO_MANY_OPEN_FILES when none is left.
APIRET RegisterHandle(std::shared_ptr<HandleObject> object, HFILE& handle);
// The object of a handle, null when the handle is not open.
std::shared_ptr<HandleObject> LookupHandle(HFILE handle);
// Frees the number; ERROR_INVALID_HANDLE when it is not open.
APIRET ReleaseHandle(HFILE handle);
// target kNewHandle: a new number; else that number, closing what it held.
APIRET DuplicateHandle(HFILE handle, HFILE& target);
// The host descriptor behind a handle (what a child started now would get for it), -1
// when the handle is not open or has none.
int HostDescriptorOf(HFILE handle);
// Flushes every open handle (DosResetBuffer of all files).
APIRET FlushAllHandles();

}  // namespace os2
