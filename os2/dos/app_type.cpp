// DosQueryAppType: the kind of a program file, read from the host file itself. ELF
// programs are told apart by the libraries they need and by the layer's marker section;
// both are found through the section headers, which every linked program keeps.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_fd.h"
#include "os2.h"
#include "os2/host.h"

namespace {

// Libraries that only a program with windows of its own links.
constexpr std::string_view kWindowLibraries[] = {
    "libX11.so", "libxcb.so", "libwayland-client.so", "libgtk-", "libgtk3", "libgdk-",
    "libQt5Gui", "libQt6Gui", "libQtGui", "libSDL2", "libSDL-", "libSDL3", "libglfw",
    "libfltk",   "libXt.so",  "libXm.so",             "libwx_gtk"};

class File {
 public:
  explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  bool ok() const { return bool(fd_); }
  bool Read(uint64_t offset, void* to, size_t size) const {
    return ::pread(fd_.get(), to, size, off_t(offset)) == ssize_t(size);
  }
  std::string ReadText(uint64_t offset, size_t size) const {
    std::string text(size, '\0');
    return Read(offset, text.data(), size) ? text : std::string();
  }

 private:
  os2::UniqueFd fd_;
};

// What an ELF file tells: whether it is a program, and whether it has windows.
struct ElfFacts {
  bool program = false;
  bool windowed = false;
};

constexpr uint64_t kMaxTable = 64u << 20;  // section data read at most

template <typename Ehdr, typename Shdr, typename Phdr, typename Dyn>
bool ReadElf(const File& file, ElfFacts& facts) {
  Ehdr header;
  if (!file.Read(0, &header, sizeof header)) return false;
  facts.program = header.e_type == ET_EXEC;
  for (unsigned i = 0; i < header.e_phnum && header.e_phentsize == sizeof(Phdr); ++i) {
    Phdr segment;
    if (!file.Read(header.e_phoff + uint64_t(i) * sizeof segment, &segment, sizeof segment)) break;
    if (segment.p_type == PT_INTERP) facts.program = true;
  }
  if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 || header.e_shnum > 65000)
    return true;
  std::vector<Shdr> sections(header.e_shnum);
  if (!file.Read(header.e_shoff, sections.data(), sections.size() * sizeof(Shdr))) return true;
  auto text = [&](unsigned index) -> std::string {
    if (index >= sections.size() || sections[index].sh_size > kMaxTable) return {};
    return file.ReadText(sections[index].sh_offset, size_t(sections[index].sh_size));
  };
  const std::string names = header.e_shstrndx < sections.size() ? text(header.e_shstrndx) : "";
  for (unsigned i = 0; i < sections.size(); ++i) {
    const Shdr& section = sections[i];
    if (section.sh_name < names.size() &&
        std::strcmp(names.c_str() + section.sh_name, OS2_APPTYPE_SECTION) == 0 &&
        text(i).rfind("PM", 0) == 0)
      facts.windowed = true;
    if (section.sh_type != SHT_DYNAMIC || facts.windowed) continue;
    const std::string strings = text(section.sh_link);
    const std::string entries = text(i);
    for (size_t at = 0; at + sizeof(Dyn) <= entries.size(); at += sizeof(Dyn)) {
      Dyn entry;
      std::memcpy(&entry, entries.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.size()) continue;
      const std::string_view needed(strings.c_str() + entry.d_un.d_val);
      for (std::string_view library : kWindowLibraries)
        if (needed.substr(0, library.size()) == library) facts.windowed = true;
    }
  }
  return true;
}

// The full host path of the program file, or an error code.
APIRET FindProgramFile(const std::string& name, std::string& host) {
  const ULONG flags = SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS;
  std::vector<std::string> candidates{name};
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find_first_of("\\/:", dot) != std::string::npos)
    candidates.push_back(name + ".exe");
  APIRET rc = ERROR_FILE_NOT_FOUND;
  for (const std::string& candidate : candidates) {
    char found[CCHMAXPATH];
    rc = DosSearchPath(flags, "PATH", candidate.c_str(), reinterpret_cast<PBYTE>(found),
                       sizeof found);
    if (rc != NO_ERROR) continue;
    if ((rc = Os2HostPath(found, host)) != NO_ERROR) continue;
    struct stat st;
    if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return NO_ERROR;
    rc = ERROR_FILE_NOT_FOUND;
  }
  return rc;
}

}  // namespace

APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags) {
  if (pszName == nullptr || *pszName == '\0' || pFlags == nullptr) return ERROR_INVALID_PARAMETER;
  std::string host;
  if (APIRET rc = FindProgramFile(pszName, host); rc != NO_ERROR) return rc;
  const File file(host);
  unsigned char magic[EI_NIDENT] = {};
  if (!file.ok()) return ERROR_ACCESS_DENIED;
  if (!file.Read(0, magic, 2)) return ERROR_BAD_EXE_FORMAT;
  if (magic[0] == '#' && magic[1] == '!') {
    *pFlags = FAPPTYP_WINDOWCOMPAT | FAPPTYP_32BIT;
    return NO_ERROR;
  }
  if (magic[0] == 'M' && magic[1] == 'Z') {
    *pFlags = FAPPTYP_DOS;
    return NO_ERROR;
  }
  if (!file.Read(0, magic, sizeof magic) || std::memcmp(magic, ELFMAG, SELFMAG) != 0 ||
      magic[EI_DATA] != ELFDATA2LSB)
    return ERROR_BAD_EXE_FORMAT;
  ElfFacts facts;
  const bool read = magic[EI_CLASS] == ELFCLASS64
                        ? ReadElf<Elf64_Ehdr, Elf64_Shdr, Elf64_Phdr, Elf64_Dyn>(file, facts)
                        : ReadElf<Elf32_Ehdr, Elf32_Shdr, Elf32_Phdr, Elf32_Dyn>(file, facts);
  if (!read) return ERROR_BAD_EXE_FORMAT;
  if (!facts.program)
    *pFlags = FAPPTYP_DLL | FAPPTYP_32BIT;
  else
    *pFlags = (facts.windowed ? FAPPTYP_WINDOWAPI : FAPPTYP_WINDOWCOMPAT) | FAPPTYP_32BIT;
  return NO_ERROR;
}
