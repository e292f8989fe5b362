// Atom tables. A table made by WinCreateAtomTable lives in the process; the system table
// is a file in the user's runtime directory, read and written under a lock by every
// running program of the user. Each use of a system atom remembers the process that
// added it; an atom whose users have all ended without deleting it is taken back, so
// a use count never stays claimed by programs that are gone, and while one user runs the
// count only grows as programs add to it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/runtime_dir.h"
#include "os2/pmdrag.h"
#include "pm/kernel.h"

namespace os2pm {
namespace {

constexpr ATOM kFirstStringAtom = 0xC000;
constexpr ATOM kLastStringAtom = 0xFFFF;
constexpr ATOM kLastIntegerAtom = 0xBFFF;
constexpr ULONG kIntegerAtomUsage = 65535;
constexpr size_t kMaxAtomName = 255;
constexpr HATOMTBL kSystemTable = 0x00B00000;
constexpr HATOMTBL kFirstLocalTable = 0x00B00001;

// A process that added a use: its id and start time (so a reused id is not taken for it).
struct User {
  PID pid = 0;
  unsigned long long started = 0;
  bool operator==(const User&) const = default;
};

unsigned long long StartTimeOf(PID pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
  return 0;
}

// The calling process (looked up each time: a forked child is a process of its own).
User Self() {
  static std::atomic<PID> cachedPid{0};
  static std::atomic<unsigned long long> cachedStart{0};
  const PID pid = PID(::getpid());
  if (cachedPid.load() != pid) {
    cachedStart = StartTimeOf(pid);
    cachedPid = pid;
  }
  return User{pid, cachedStart.load()};
}

bool Alive(const User& user) {
  if (user == Self()) return true;
  if (::kill(pid_t(user.pid), 0) != 0 && errno != EPERM) return false;
  return StartTimeOf(user.pid) == user.started;
}

struct Entry {
  std::string name;
  std::vector<User> users;  // one per use
};

std::string Key(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

class Table {
 public:
  std::map<ATOM, Entry> atoms;

  std::optional<ATOM> Find(const std::string& name) const {
    const std::string key = Key(name);
    for (const auto& [atom, entry] : atoms)
      if (Key(entry.name) == key) return atom;
    return std::nullopt;
  }

  ATOM Add(const std::string& name) {
    if (auto atom = Find(name)) {
      atoms[*atom].users.push_back(Self());
      return *atom;
    }
    for (ATOM atom = kFirstStringAtom; atom <= kLastStringAtom; ++atom) {
      if (!atoms.count(atom)) {
        atoms[atom] = Entry{name, {Self()}};
        return atom;
      }
    }
    return 0;
  }

  // Takes one use away, the caller's own where it has one.
  bool Delete(ATOM atom) {
    auto it = atoms.find(atom);
    if (it == atoms.end()) return false;
    auto& users = it->second.users;
    auto own = std::find(users.rbegin(), users.rend(), Self());
    users.erase(own != users.rend() ? std::next(own).base() : std::prev(users.end()));
    if (users.empty()) atoms.erase(it);
    return true;
  }

  // Drops the atoms whose users have all ended; true when one went.
  bool TakeBackFromEnded() {
    bool changed = false;
    for (auto it = atoms.begin(); it != atoms.end();) {
      const auto& users = it->second.users;
      if (std::none_of(users.begin(), users.end(), Alive)) {
        it = atoms.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
    return changed;
  }

  // One line per atom: the atom, its uses as pid:start, a tab and the name.
  std::string Serialize() const {
    std::string out;
    for (const auto& [atom, entry] : atoms) {
      out += std::to_string(atom);
      for (const User& u : entry.users)
        out += ' ' + std::to_string(u.pid) + ':' + std::to_string(u.started);
      out += '\t' + entry.name + '\n';
    }
    return out;
  }

  static Table Parse(const std::string& text) {
    Table table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      std::istringstream head(line.substr(0, tab));
      ATOM atom = 0;
      if (!(head >> atom) || atom < kFirstStringAtom || atom > kLastStringAtom) continue;
      Entry entry{line.substr(tab + 1), {}};
      std::string use;
      while (head >> use) {
        User u;
        if (std::sscanf(use.c_str(), "%u:%llu", &u.pid, &u.started) == 2) entry.users.push_back(u);
      }
      if (!entry.users.empty() && !entry.name.empty() && entry.name.size() <= kMaxAtomName)
        table.atoms[atom] = std::move(entry);
    }
    return table;
  }
};

// The system table's file, locked while one operation reads and writes it.
class SystemTableFile {
 public:
  SystemTableFile() {
    std::string dir;
    if (os2::RuntimeDirectory(dir) != 0) return;
    path_ = dir + "/atoms";
    lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX) != 0) {
      ::close(lockFd_);
      lockFd_ = -1;
    }
  }
  ~SystemTableFile() {
    if (lockFd_ >= 0) ::close(lockFd_);  // gives the lock back
  }
  SystemTableFile(const SystemTableFile&) = delete;
  SystemTableFile& operator=(const SystemTableFile&) = delete;

  bool ok() const { return lockFd_ >= 0; }

  Table Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Table table = Table::Parse(text.str());
    if (table.TakeBackFromEnded()) Write(table);
    return table;
  }

  // A new file, then a rename: a program that dies while writing leaves the old table.
  bool Write(const Table& table) const {
    const std::string temp = path_ + ".new";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << table.Serialize();
      if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path_.c_str()) == 0;
  }

 private:
  std::string path_;
  int lockFd_ = -1;
};

struct LocalTables {
  std::mutex mutex;
  std::map<HATOMTBL, Table> tables;
  HATOMTBL next = kFirstLocalTable;
};

LocalTables& Locals() {
  static auto* locals = new LocalTables;
  return *locals;
}

// Runs op on the table a handle names: the system table under its file lock (written
// back when op says it changed it), a local one under the process's lock. nullopt (with
// the error set) for a handle that names no table.
template <class Result, class Op>
std::optional<Result> WithTable(HATOMTBL handle, Op op) {
  if (handle == kSystemTable) {
    SystemTableFile file;
    if (!file.ok()) {
      SetLastError(PMERR_INVALID_HATOMTBL);
      return std::nullopt;
    }
    Table table = file.Read();
    bool changed = false;
    Result result = op(table, changed);
    if (changed) file.Write(table);
    return result;
  }
  LocalTables& locals = Locals();
  std::lock_guard lock(locals.mutex);
  auto it = locals.tables.find(handle);
  if (it == locals.tables.end()) {
    SetLastError(PMERR_INVALID_HATOMTBL);
    return std::nullopt;
  }
  bool changed = false;
  return op(it->second, changed);
}

// What an atom name stands for: an integer atom ("#nnn" or MAKEINTATOM), or a name.
struct AtomName {
  ATOM integer = 0;
  std::string name;
  bool valid = false;
};

AtomName ParseName(PCSZ psz) {
  AtomName result;
  if (!psz) return result;
  if (ULONG_PTR(psz) <= 0xFFFF) {
    result.integer = ATOM(ULONG_PTR(psz));
    result.valid = result.integer >= 1 && result.integer <= kLastIntegerAtom;
    return result;
  }
  const std::string name(psz);
  if (name.empty() || name.size() > kMaxAtomName) return result;
  if (name[0] == '#') {
    ATOM value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data() + 1, end, value);
    result.integer = value;
    result.valid = name.size() > 1 && ec == std::errc() && ptr == end && value >= 1 &&
                   value <= kLastIntegerAtom;
    return result;
  }
  result.name = name;
  result.valid = true;
  return result;
}

bool IsInteger(ATOM atom) { return atom >= 1 && atom <= kLastIntegerAtom; }

// The name of an atom ("#nnn" for an integer atom), nullopt when the table has none.
std::optional<std::string> NameOf(HATOMTBL table, ATOM atom) {
  if (IsInteger(atom)) return "#" + std::to_string(atom);
  auto name = WithTable<std::optional<std::string>>(
      table, [&](Table& t, bool&) -> std::optional<std::string> {
        auto it = t.atoms.find(atom);
        if (it == t.atoms.end()) return std::nullopt;
        return it->second.name;
      });
  if (!name || !*name) {
    if (name) SetLastError(PMERR_INVALID_ATOM);
    return std::nullopt;
  }
  return *name;
}

}  // namespace
}  // namespace os2pm

using namespace os2pm;

HATOMTBL WinQuerySystemAtomTable(void) { return kSystemTable; }

HATOMTBL WinCreateAtomTable(ULONG, ULONG) {
  LocalTables& locals = Locals();
  std::lock_guard lock(locals.mutex);
  const HATOMTBL handle = locals.next++;
  locals.tables[handle];
  return handle;
}

HATOMTBL WinDestroyAtomTable(HATOMTBL hAtomTbl) {
  LocalTables& locals = Locals();
  std::lock_guard lock(locals.mutex);
  if (!locals.tables.erase(hAtomTbl)) {
    SetLastError(PMERR_INVALID_HATOMTBL);
    return hAtomTbl;
  }
  return NULLHANDLE;
}

ATOM WinAddAtom(HATOMTBL hAtomTbl, PCSZ pszAtomName) {
  const AtomName parsed = ParseName(pszAtomName);
  if (!parsed.valid) {
    SetLastError(PMERR_INVALID_ATOM_NAME);
    return 0;
  }
  if (parsed.integer) {
    // Integer atoms need no table entry, but the table must exist.
    auto ok = WithTable<bool>(hAtomTbl, [](Table&, bool&) { return true; });
    return ok ? parsed.integer : 0;
  }
  auto atom = WithTable<ATOM>(hAtomTbl, [&](Table& t, bool& changed) {
    const ATOM added = t.Add(parsed.name);
    changed = added != 0;
    return added;
  });
  if (atom && !*atom) SetLastError(PMERR_INSUFFICIENT_MEMORY);
  return atom.value_or(0);
}

ATOM WinFindAtom(HATOMTBL hAtomTbl, PCSZ pszAtomName) {
  const AtomName parsed = ParseName(pszAtomName);
  if (!parsed.valid) {
    SetLastError(PMERR_INVALID_ATOM_NAME);
    return 0;
  }
  auto atom = WithTable<ATOM>(hAtomTbl, [&](Table& t, bool&) -> ATOM {
    if (parsed.integer) return parsed.integer;
    return t.Find(parsed.name).value_or(0);
  });
  return atom.value_or(0);
}

ATOM WinDeleteAtom(HATOMTBL hAtomTbl, ATOM atom) {
  auto deleted = WithTable<bool>(hAtomTbl, [&](Table& t, bool& changed) {
    if (IsInteger(atom)) return true;
    changed = t.Delete(atom);
    return changed;
  });
  if (!deleted) return atom;
  if (!*deleted) {
    SetLastError(PMERR_INVALID_ATOM);
    return atom;
  }
  return 0;
}

ULONG WinQueryAtomUsage(HATOMTBL hAtomTbl, ATOM atom) {
  auto usage = WithTable<ULONG>(hAtomTbl, [&](Table& t, bool&) -> ULONG {
    if (IsInteger(atom)) return kIntegerAtomUsage;
    auto it = t.atoms.find(atom);
    return it == t.atoms.end() ? 0 : ULONG(it->second.users.size());
  });
  return usage.value_or(0);
}

ULONG WinQueryAtomLength(HATOMTBL hAtomTbl, ATOM atom) {
  auto name = NameOf(hAtomTbl, atom);
  return name ? ULONG(name->size()) : 0;
}

ULONG WinQueryAtomName(HATOMTBL hAtomTbl, ATOM atom, PSZ pchBuffer, ULONG cchBufferMax) {
  if (!pchBuffer || cchBufferMax == 0) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  auto name = NameOf(hAtomTbl, atom);
  if (!name) {
    pchBuffer[0] = '\0';
    return 0;
  }
  const size_t n = std::min<size_t>(name->size(), cchBufferMax - 1);
  std::memcpy(pchBuffer, name->data(), n);
  pchBuffer[n] = '\0';
  return ULONG(n);
}
