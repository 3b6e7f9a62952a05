// Registry file reading and atomic writing.
#include "platform/registry/KyRegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Keeps a key tree in a text file: a header line, then a line for each key with its full path,
// followed by that key's value lines. Serialize and Parse convert between tree and text. Update is
// the path for changes: it takes the lock, loads the current tree, lets the caller change it and
// has Save put a complete new file in place of the old. Load, Update and Save return false on
// failure, with the reason in strError_.
constexpr const char* kHeader = "kycom-registry 1";
constexpr const char* kFileName = "registry";
// The lock needs a file of its own: Save replaces the registry file, so a lock on that one would
// sit on a file others no longer open.
constexpr const char* kLockName = "registry.lock";

// Escapes keep each text on one line, which Parse depends on. Bytes from 0x80 up pass unchanged,
// so UTF-8 text stays as it is.
void AppendQuoted(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  out.push_back('"');
  // Unsigned, because a negative char would pass the test for less than 0x20 and give a bad index
  // into kHex.
  for (unsigned char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

// Reads one quoted text at line[pos]; pos moves past it. False when malformed.
bool ReadQuoted(const std::string& line, std::size_t& pos, std::string& out) {
  out.clear();
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (pos >= line.size()) return false;
    const char e = line[pos++];
    switch (e) {
      case '\\':
        out.push_back('\\');
        break;
      case '"':
        out.push_back('"');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'x': {
        // Exactly two digits must follow. For 1F, v goes from 0 to 1, then to 16 + 15 = 31.
        if (pos + 2 > line.size()) return false;
        int v = 0;
        for (int i = 0; i < 2; ++i) {
          const char h = line[pos++];
          v <<= 4;
          if (h >= '0' && h <= '9')
            v |= h - '0';
          else if (h >= 'A' && h <= 'F')
            v |= h - 'A' + 10;
          else if (h >= 'a' && h <= 'f')
            v |= h - 'a' + 10;
          else
            return false;
        }
        out.push_back(static_cast<char>(v));
        break;
      }
      default:
        return false;
    }
  }
  return false;  // unterminated
}

// The root has an empty path and gets no line, so values set directly on it are not written. Keys
// without values still get their line and so survive a reload.
void SerializeKey(std::string& out, const KyRegistryKey& key, const std::string& path) {
  if (!path.empty()) {
    out += "key ";
    AppendQuoted(out, path);
    out.push_back('\n');
    for (const auto& [name, value] : key.Values()) {
      out += "value ";
      AppendQuoted(out, name);
      out.push_back(' ');
      AppendQuoted(out, value);
      out.push_back('\n');
    }
  }
  for (const auto& [name, sub] : key.SubKeys()) SerializeKey(out, *sub, path.empty() ? name : path + "\\" + name);
}

bool MakeFolders(const std::string& folder, std::string& error) {
  std::string partial;
  std::size_t pos = 0;
  while (pos <= folder.size()) {
    const std::size_t next = folder.find('/', pos);
    // For /var/lib the rounds give an empty text, which is skipped, then /var, then /var/lib.
    partial = folder.substr(0, next == std::string::npos ? folder.size() : next);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      error = "cannot make folder " + partial + ": " + std::strerror(errno);
      return false;
    }
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  struct stat st;
  // EEXIST is also what mkdir reports for a plain file of that name, hence this check.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "not a folder: " + folder;
    return false;
  }
  return true;
}

// Closes the descriptor (and so drops its lock) when it goes out of scope.
struct FileDescriptor {
  // -1 means nothing to close. Do not copy this struct: both copies would close the same
  // descriptor.
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// write may take only part of the text, so done moves on by what was taken. On failure errno is
// left for the caller's message.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

KyRegistryStore::KyRegistryStore(std::string folder) : strFolder_(std::move(folder)) {}

std::string KyRegistryStore::GetFilePath() const { return strFolder_ + "/" + kFileName; }

std::string KyRegistryStore::Serialize(const KyRegistryKey& root) {
  std::string out = kHeader;
  out.push_back('\n');
  SerializeKey(out, root, "");
  return out;
}

// Adds to root without clearing it, and on failure leaves what was read so far; Load clears before
// and after. An empty text passes the newline test but fails for want of a header.
bool KyRegistryStore::Parse(const std::string& text, KyRegistryKey& root, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  KyRegistryKey* current = nullptr;
  bool sawHeader = false;
  // A file cut short ends without its last newline: refuse it rather than
  // take a half line for a value.
  if (!text.empty() && text.back() != '\n') {
    error = "file does not end with a complete line";
    return false;
  }
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (!sawHeader) {
      if (line != kHeader) {
        error = where + "not a registry file";
        return false;
      }
      sawHeader = true;
      continue;
    }
    if (line.empty()) continue;
    std::size_t pos;
    std::string name, value;
    if (line.compare(0, 4, "key ") == 0) {
      pos = 4;
      if (!ReadQuoted(line, pos, name) || pos != line.size()) {
        error = where + "malformed key";
        return false;
      }
      // Missing parents are made as well, so a key line may come before its parent's.
      current = root.Create(name);
      if (!current) {
        error = where + "bad key path";
        return false;
      }
    } else if (line.compare(0, 6, "value ") == 0) {
      pos = 6;
      // The tests run in order, so pos is checked before line[pos] is read. In value "a" "b" the
      // first text ends with pos at 9, the blank, and ++pos starts the second at 10.
      if (!current || !ReadQuoted(line, pos, name) || pos >= line.size() || line[pos] != ' ' ||
          !ReadQuoted(line, ++pos, value) || pos != line.size()) {
        error = where + "malformed value";
        return false;
      }
      current->SetValue(name, value);
    } else {
      error = where + "unknown line";
      return false;
    }
  }
  if (!sawHeader) {
    error = "not a registry file";
    return false;
  }
  return true;
}

bool KyRegistryStore::Load(KyRegistryKey& root) const {
  root.Clear();
  FileDescriptor file;
  // Reading takes no lock: Save swaps in a whole file by rename, and an open descriptor stays on
  // the file it opened.
  file.fd = ::open(GetFilePath().c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;  // nothing registered yet
    strError_ = "cannot read " + GetFilePath() + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      strError_ = "cannot read " + GetFilePath() + ": " + std::strerror(errno);
      return false;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  std::string error;
  if (!Parse(text, root, error)) {
    root.Clear();
    strError_ = GetFilePath() + ": " + error;
    return false;
  }
  return true;
}

bool KyRegistryStore::Update(const std::function<bool(KyRegistryKey&)>& change) {
  if (!MakeFolders(strFolder_, strError_)) return false;
  // Held until this function returns, so it covers loading, changing and saving. Loading before
  // the lock would let two processes overwrite each other's changes.
  FileDescriptor lock;
  const std::string lockPath = strFolder_ + "/" + kLockName;
  lock.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock.fd < 0) {
    strError_ = "cannot open " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  while (::flock(lock.fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      strError_ = "cannot lock " + lockPath + ": " + std::strerror(errno);
      return false;
    }
  }
  KyRegistryKey root;
  if (!Load(root)) return false;
  if (!change(root)) {
    strError_ = "change refused";
    return false;
  }
  return Save(root);
}

bool KyRegistryStore::Save(const KyRegistryKey& root) {
  const std::string text = Serialize(root);
  // In the same folder, since rename cannot cross file systems.
  std::string tmp = strFolder_ + "/registry.tmp.XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  FileDescriptor file;
  file.fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (file.fd < 0) {
    strError_ = "cannot write in " + strFolder_ + ": " + std::strerror(errno);
    return false;
  }
  tmp = name.data();
  // mkostemp makes the file accessible to its owner only, so the mode is widened for other
  // readers. fsync comes before rename, or a crash could leave the new name on incomplete data.
  if (::fchmod(file.fd, 0644) != 0 || !WriteAll(file.fd, text) || ::fsync(file.fd) != 0) {
    // Built before unlink, which may change errno.
    strError_ = "cannot write " + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), GetFilePath().c_str()) != 0) {
    strError_ = "cannot replace " + GetFilePath() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  FileDescriptor dir;
  dir.fd = ::open(strFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) ::fsync(dir.fd);  // make the rename itself durable
  return true;
}
