#include "platform/win32/Registry.h"

#include "platform/core/Endian.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/IntegerText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMaxKeyNameLength = 255;
// As on Windows: a key path has at most 512 levels. Every key keeps its whole path, so a file
// nesting one key thousands deep would otherwise cost the square of its length.
constexpr std::size_t kMaxKeyDepth = 512;

struct CRegValue
{
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct CRegKey
{
    std::string path;                 // as created: "Software\VARN\Torvellan"; "" for the root
    std::vector<CRegValue> values;    // in the order first written
    // Folded name to position in `values`: a key with thousands of values (a schedule's minor
    // periods) was searched value by value for every name, at a cost of the square of its size.
    std::unordered_map<std::string, std::size_t> index = {};
};

// The identity of a file as last read, to notice a rewrite by another process.
struct CFileStamp
{
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const CFileStamp&) const = default;
};

// The keys of a hive by folded path, the root "" always among them: in path order, for
// listing a key's subkeys and writing the file, and hashed, for finding one. Found through the
// ordered map alone, each call compared its path with a dozen others on the way.
class CKeyTable
{
public:
    using Ordered = std::map<std::string, CRegKey, std::less<>>;

    CKeyTable() { Clear(); }
    CKeyTable(const CKeyTable&) = delete;
    CKeyTable& operator=(const CKeyTable&) = delete;

    CRegKey* Find(std::string_view folded)
    {
        const auto found = m_index.find(folded);
        return found != m_index.end() ? found->second : nullptr;
    }
    CRegKey& Root() { return *Find({}); }
    // A key not there yet; its parents must be there.
    CRegKey& Add(std::string folded, CRegKey key)
    {
        const auto [at, added] = m_ordered.emplace(std::move(folded), std::move(key));
        m_index.emplace(at->first, &at->second);    // the node's own text: it stays put
        return at->second;
    }
    void Erase(std::string_view folded)
    {
        const auto at = m_ordered.find(folded);
        if (at == m_ordered.end())
            return;
        m_index.erase(at->first);
        m_ordered.erase(at);
    }
    void Clear()
    {
        m_index.clear();
        m_ordered.clear();
        Add({}, CRegKey{});
    }
    const Ordered& InOrder() const { return m_ordered; }

private:
    Ordered m_ordered;
    std::unordered_map<std::string_view, CRegKey*> m_index;
};

struct CHive
{
    std::string file;
    CFileStamp stamp;
    CKeyTable keys;
    bool pending = false;                   // changed in a batch, not yet written
    std::uint64_t readInBatch = 0;          // the batch that has looked at the file; 0: none
    // Changes, to a number no hive had before, whenever a key comes or goes (and when the hive
    // is read again): what a walk kept of the keys holds while it stays.
    std::uint64_t shape = 0;
};

// What enumerating a key by index keeps between steps: its key and, once asked for, its
// subkeys in order. Listing the subkeys again at every index made walking a key's children
// cost the square of their number.
struct CWalk
{
    const CHive* hive = nullptr;
    std::uint64_t shape = 0;
    CRegKey* key = nullptr;
    bool listed = false;
    std::vector<const CRegKey*> subkeys;
};

struct COpenKey
{
    int root = 0;
    std::string folded;
    REGSAM access = 0;
    CWalk walk;
};

// Names compare as the system compares them: ASCII folded to upper case, other bytes as they are.
std::string Fold(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::mutex g_mutex;
std::map<std::string, CHive> g_hives;        // by file path
int g_batchDepth = 0;                        // batches open now, nested ones included
std::uint64_t g_batchNumber = 0;             // of the outermost batch open now or last
std::unordered_map<ULONG_PTR, COpenKey> g_handles;
ULONG_PTR g_nextHandle = 0x1000;
std::uint64_t g_lastShape = 0;

constexpr ULONG_PTR kRootBase = 0x80000000u;
const char* const kRootFiles[] = {"registry-classes.ini", "registry-user.ini",
                                  "registry-machine.ini"};
CWalk g_rootWalks[std::size(kRootFiles)];    // the walks of the root handles, which stay open

void Reshaped(CHive& hive)
{
    hive.shape = ++g_lastShape;
}

int RootIndex(HKEY hKey)
{
    const auto value = reinterpret_cast<ULONG_PTR>(hKey);
    if (value >= kRootBase && value < kRootBase + std::size(kRootFiles))
        return static_cast<int>(value - kRootBase);
    return -1;
}

// Into a string the caller keeps, so that asking at every call makes no new one.
void SettingsFolderInto(std::string& folder)
{
    if (const char* dir = std::getenv("TORVELLAN_CONFIG_DIR"); dir != nullptr && *dir != '\0') {
        folder.assign(dir);
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        folder.assign(xdg).append("/VARN");
    } else {
        const char* home = std::getenv("HOME");
        folder.assign(home != nullptr ? home : ".").append("/.config/VARN");
    }
}

std::string SettingsFolder()
{
    std::string folder;
    SettingsFolderInto(folder);
    return folder;
}

CFileStamp StampOf(const std::string& file)
{
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return {true, st.st_ino, st.st_size,
            std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

// ---- the file form ----------------------------------------------------------------------------
//
// A comment line, then one section per key in path order, its values as in an exported .reg
// file: "name"=... (@ for the default value), with "text" for a REG_SZ that ends in its one zero,
// dword:0000002a for a 4-byte REG_DWORD, hex:2c,00 for REG_BINARY and hex(n):.. for anything
// else, so every value reads back as the exact bytes and type written. In quotes, \\ \" and
// \xHH escape a backslash, a quote and any control byte.

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Digit by digit: a formatted print per byte was most of the time a large file took.
void AppendHex(std::string& out, const std::vector<BYTE>& data)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out.reserve(out.size() + data.size() * 3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0)
            out += ',';
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0x0F];
    }
}

std::string Serialise(const CHive& hive)
{
    std::string out = "; Torvellan settings: [key path], then \"value\"=data\n";
    for (const auto& [folded, key] : hive.keys.InOrder()) {
        if (folded.empty() && key.values.empty())
            continue;
        out += '[';
        out += key.path;
        out += "]\n";
        for (const CRegValue& v : key.values) {
            if (v.name.empty())
                out += '@';
            else
                AppendQuoted(out, v.name);
            out += '=';
            const bool plainText = v.type == REG_SZ && !v.data.empty() && v.data.back() == 0 &&
                                   std::find(v.data.begin(), v.data.end() - 1, 0) ==
                                       v.data.end() - 1;
            if (plainText) {
                AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()),
                                                   v.data.size() - 1));
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                char text[16];
                std::snprintf(text, sizeof text, "dword:%08x",
                              static_cast<unsigned>(ReadU32LE(v.data.data())));
                out += text;
            } else {
                if (v.type == REG_BINARY) {
                    out += "hex:";
                } else {
                    char text[20];
                    std::snprintf(text, sizeof text, "hex(%x):", static_cast<unsigned>(v.type));
                    out += text;
                }
                AppendHex(out, v.data);
            }
            out += '\n';
        }
    }
    return out;
}

// Reads a quoted text at `pos` (on the opening quote); moves `pos` past the closing quote.
bool ParseQuoted(std::string_view line, std::size_t& pos, std::string& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++pos >= line.size())
            return false;
        if (line[pos] == 'x') {
            if (pos + 2 >= line.size() || HexDigitValue(line[pos + 1]) < 0 ||
                HexDigitValue(line[pos + 2]) < 0)
                return false;
            text += static_cast<char>(HexDigitValue(line[pos + 1]) * 16 + HexDigitValue(line[pos + 2]));
            pos += 2;
        } else {
            text += line[pos];
        }
    }
    return false;
}

bool ParseHexBytes(std::string_view text, std::vector<BYTE>& data)
{
    data.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (pos + 1 >= text.size() || HexDigitValue(text[pos]) < 0 || HexDigitValue(text[pos + 1]) < 0)
            return false;
        data.push_back(static_cast<BYTE>(HexDigitValue(text[pos]) * 16 + HexDigitValue(text[pos + 1])));
        pos += 2;
        if (pos < text.size() && text[pos++] != ',')
            return false;
    }
    return true;
}

bool ParseValue(std::string_view line, CRegValue& value)
{
    std::size_t pos = 0;
    if (line.starts_with('@')) {
        value.name.clear();
        pos = 1;
    } else if (!ParseQuoted(line, pos, value.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    const std::string_view data = line.substr(pos + 1);
    if (data.starts_with('"')) {
        std::size_t at = 0;
        std::string text;
        if (!ParseQuoted(data, at, text) || at != data.size())
            return false;
        value.type = REG_SZ;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
        return true;
    }
    if (data.starts_with("dword:")) {
        const std::string_view digits = data.substr(6);
        if (digits.size() != 8)
            return false;
        DWORD number = 0;
        for (const char c : digits) {
            if (HexDigitValue(c) < 0)
                return false;
            number = number << 4 | static_cast<DWORD>(HexDigitValue(c));
        }
        value.type = REG_DWORD;
        value.data.assign(4, 0);
        WriteU32LE(value.data.data(), number);
        return true;
    }
    if (data.starts_with("hex:")) {
        value.type = REG_BINARY;
        return ParseHexBytes(data.substr(4), value.data);
    }
    if (data.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        if (close == std::string_view::npos || close <= 4 || close > 12)
            return false;
        DWORD type = 0;
        for (const char c : data.substr(4, close - 4)) {
            if (HexDigitValue(c) < 0)
                return false;
            type = type << 4 | static_cast<DWORD>(HexDigitValue(c));
        }
        value.type = type;
        return ParseHexBytes(data.substr(close + 2), value.data);
    }
    return false;
}

// Splits a relative key path; FALSE for an empty part, a control byte or an overlong name.
bool ValidSubPath(std::string_view sub)
{
    if (!sub.empty() && sub.back() == '\\')
        sub.remove_suffix(1);
    if (sub.empty())
        return true;
    std::size_t start = 0;
    for (std::size_t depth = 1;; ++depth) {
        if (depth > kMaxKeyDepth)
            return false;
        const std::size_t end = sub.find('\\', start);
        const std::string_view part = sub.substr(start, end == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : end - start);
        if (part.empty() || part.size() > kMaxKeyNameLength)
            return false;
        for (const char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// The key of `path`, made with every parent it lacks.
CRegKey& AddKeyWithParents(CHive& hive, const std::string& path)
{
    // Folding keeps lengths: one folded copy serves every parent.
    const std::string folded = Fold(path);
    if (CRegKey* key = hive.keys.Find(folded))
        return *key;
    // Every parent of a key that is there is there too: the walk up stops at the first parent
    // found, and those it passed are added from there down.
    std::size_t present = 0;    // where the deepest parent there ends; 0 for the root
    for (std::size_t end = path.rfind('\\'); end != std::string::npos && end > 0;
         end = path.rfind('\\', end - 1)) {
        if (hive.keys.Find(std::string_view(folded).substr(0, end)) != nullptr) {
            present = end;
            break;
        }
    }
    for (std::size_t end = path.find('\\', present > 0 ? present + 1 : 0);
         end != std::string::npos; end = path.find('\\', end + 1))
        hive.keys.Add(folded.substr(0, end), CRegKey{path.substr(0, end), {}});
    Reshaped(hive);
    return hive.keys.Add(folded, CRegKey{path, {}});
}

CRegValue* FindValue(CRegKey& key, const char* name)
{
    const auto found = key.index.find(Fold(name != nullptr ? name : ""));
    return found != key.index.end() ? &key.values[found->second] : nullptr;
}

// Replaces the value of the same name, which keeps the case it was first written with, or
// adds the value last.
void PutValue(CRegKey& key, CRegValue value)
{
    const auto [at, added] = key.index.try_emplace(Fold(value.name), key.values.size());
    if (added) {
        key.values.push_back(std::move(value));
        return;
    }
    CRegValue& same = key.values[at->second];
    same.type = value.type;
    same.data = std::move(value.data);
}

void EraseValue(CRegKey& key, const CRegValue* value)
{
    key.index.erase(Fold(value->name));
    const auto position = static_cast<std::size_t>(value - key.values.data());
    key.values.erase(key.values.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [name, at] : key.index)
        if (at > position)
            --at;
}

// A hand-edited file may hold lines this reader does not understand: those lines are passed
// over, every other key and value is kept.
void Parse(CHive& hive, const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    CRegKey* current = &hive.keys.Root();
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const std::size_t close = line.rfind(']');
            if (close == std::string::npos) {
                current = nullptr;
                continue;
            }
            const std::string path = line.substr(1, close - 1);
            if (path.empty()) {
                current = &hive.keys.Root();
                continue;
            }
            // A key no call could name (an empty part, a control byte, an overlong name) is
            // passed over with its values.
            if (path.back() == '\\' || !ValidSubPath(path)) {
                current = nullptr;
                continue;
            }
            current = &AddKeyWithParents(hive, path);
            continue;
        }
        CRegValue value;
        if (current == nullptr || !ParseValue(line, value))
            continue;
        PutValue(*current, std::move(value));
    }
}

std::string RootFile(int root)
{
    return SettingsFolder() + "/" + kRootFiles[root];
}

// The hive of a root's file as last found, so that a call finds it without making the file's
// path anew: the folder is asked for at every call all the same, as it may have changed.
struct CRootHive
{
    std::string folder;
    CHive* hive = nullptr;
};
CRootHive g_rootHives[std::size(kRootFiles)];

CHive& HiveByPath(int root)
{
    CRootHive& known = g_rootHives[root];
    static std::string folder;    // the caller holds g_mutex
    SettingsFolderInto(folder);
    if (known.hive == nullptr || folder != known.folder) {
        known.folder = folder;
        known.hive = &g_hives[folder + "/" + kRootFiles[root]];
    }
    return *known.hive;
}

// The hive emptied and filled from a file's text, `stamp` the file's as it was read.
void ReadHive(CHive& hive, const std::string& file, const CFileStamp& stamp,
              const std::string& text)
{
    hive.file = file;
    hive.stamp = stamp;
    hive.pending = false;
    hive.readInBatch = g_batchDepth > 0 ? g_batchNumber : 0;
    hive.keys.Clear();
    Reshaped(hive);
    Parse(hive, text);
}

// The hive of a root as the file holds it now.
CHive& HiveOf(int root)
{
    CHive& hive = HiveByPath(root);
    // Changes a batch holds are newer than the file, whoever wrote it since; and a batch
    // looks at the file once.
    if (hive.pending || (g_batchDepth > 0 && hive.readInBatch == g_batchNumber &&
                         !hive.file.empty()))
        return hive;
    const std::string file = RootFile(root);
    const CFileStamp stamp = StampOf(file);
    if (hive.file.empty() || !(stamp == hive.stamp)) {
        std::ostringstream text;
        if (stamp.exists) {
            std::ifstream in(file, std::ios::binary);
            text << in.rdbuf();
        }
        ReadHive(hive, file, stamp, text.str());
    }
    if (g_batchDepth > 0)
        hive.readInBatch = g_batchNumber;
    return hive;
}

// Why a write of the settings files failed, for the message: emptied when a change, a flush
// or a batch's end starts writing, so that it tells of that one (the caller holds g_mutex).
struct CWriteFailure
{
    int cause = CFileException::none;
    int nErrno = 0;
    std::string file;
};
CWriteFailure g_writeFailure;

// Writes the hive through a synchronised temporary file beside it, so a failed write or a
// power cut leaves the old file.
bool Save(CHive& hive)
{
    const std::string folder = std::filesystem::path(hive.file).parent_path().string();
    if (!MakeFolders(folder)) {
        const int nErrno = errno;
        g_writeFailure = {CFileException::ErrnoToException(nErrno), nErrno, folder};
        return false;
    }
    CFileException error;
    if (!ReplaceFileContents(hive.file, Serialise(hive), &error)) {
        g_writeFailure = {error.m_cause, static_cast<int>(error.m_lOsError), hive.file};
        return false;
    }
    hive.stamp = StampOf(hive.file);
    return true;
}

// Writes a changed hive; when that fails the changes are dropped by reading the file again.
LSTATUS Write(CHive& hive)
{
    hive.pending = false;
    if (Save(hive))
        return ERROR_SUCCESS;
    hive.file.clear();    // forces a fresh read of what the file still holds
    return ERROR_CANTWRITE;
}

// A change is written at once, or at the end of the batch open now.
LSTATUS Commit(CHive& hive)
{
    if (g_batchDepth > 0) {
        hive.pending = true;
        return ERROR_SUCCESS;
    }
    g_writeFailure = {};
    return Write(hive);
}

std::string JoinPath(const std::string& base, const char* sub)
{
    std::string_view rest = sub != nullptr ? sub : "";
    if (!rest.empty() && rest.back() == '\\')
        rest.remove_suffix(1);
    if (rest.empty())
        return base;
    if (base.empty())
        return std::string(rest);
    std::string path;
    path.reserve(base.size() + 1 + rest.size());
    path.append(base).append(1, '\\').append(rest);
    return path;
}

const std::string kRootPath;

// Resolves a handle to its root and key, or the error the caller returns.
struct CResolved
{
    int root = -1;
    const std::string* folded = &kRootPath;    // the handle's own: a deep key's path is long
    REGSAM access = 0;
    LSTATUS error = ERROR_SUCCESS;
    CHive* hive = nullptr;    // as the file holds it now: looked at once a call
};

CResolved Resolve(HKEY hKey)
{
    CResolved r;
    if (const int root = RootIndex(hKey); root >= 0) {
        r.root = root;
        r.access = KEY_ALL_ACCESS;
        r.hive = &HiveOf(root);
        return r;
    }
    const auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(hKey));
    if (it == g_handles.end()) {
        r.error = ERROR_INVALID_HANDLE;
        return r;
    }
    r.root = it->second.root;
    r.folded = &it->second.folded;
    r.access = it->second.access;
    r.hive = &HiveOf(r.root);
    if (r.hive->keys.Find(*r.folded) == nullptr)
        r.error = ERROR_KEY_DELETED;
    return r;
}

HKEY NewHandle(int root, std::string folded, REGSAM access)
{
    const ULONG_PTR id = g_nextHandle;
    g_nextHandle += 4;
    g_handles[id] = COpenKey{root, std::move(folded), access, {}};
    return reinterpret_cast<HKEY>(id);
}

std::vector<const CRegKey*> SubkeysOf(const CHive& hive, const std::string& folded)
{
    std::vector<const CRegKey*> subkeys;
    // Kept from call to call (the caller holds g_mutex): every fresh copy of a deep key's path
    // is memory the sanitizers of the fuzzing build set up anew.
    static std::string prefix;
    static std::string bound;
    prefix.assign(folded);
    if (!prefix.empty())
        prefix += '\\';
    const CKeyTable::Ordered& keys = hive.keys.InOrder();
    auto it = keys.lower_bound(prefix);
    while (it != keys.end() && it->first.starts_with(prefix)) {
        const std::size_t slash = it->first.find('\\', prefix.size());
        if (slash == std::string::npos) {
            if (it->first.size() > prefix.size())
                subkeys.push_back(&it->second);
            ++it;
            continue;
        }
        // The descendants of one child sort together, before "<child>]" (']' follows '\\'):
        // a deep tree is passed over in one step, not key by key.
        bound.assign(it->first, 0, slash);
        bound += ']';
        it = keys.lower_bound(bound);
    }
    return subkeys;
}

std::string LeafName(const std::string& path)
{
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies a name with its terminating zero into a buffer of *cch characters.
LSTATUS CopyName(const std::string& name, LPSTR buffer, LPDWORD cch)
{
    if (buffer == nullptr || cch == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *cch)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Hands a value's bytes to a caller's buffer with the system's size rules.
LSTATUS CopyData(const CRegValue& value, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpData != nullptr && lpcbData == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (lpType != nullptr)
        *lpType = value.type;
    if (lpcbData == nullptr)
        return ERROR_SUCCESS;
    const auto size = static_cast<DWORD>(value.data.size());
    if (lpData != nullptr && size > *lpcbData) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData != nullptr && size > 0)
        std::memcpy(lpData, value.data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

// What one call works on: the key a handle names, or the one a path below it names, in its
// hive as the file holds it now; or the error the call returns.
struct CTarget
{
    LSTATUS error = ERROR_SUCCESS;
    int root = -1;
    REGSAM access = 0;             // what the handle grants
    CHive* hive = nullptr;
    std::string path;              // as first written
    std::string folded;
    CRegKey* key = nullptr;        // null for a sub-key that does not exist (yet)
};

// The handle must grant `needed`; a malformed `subKey` fails with `badPath`, which differs
// from call to call. The caller holds g_mutex.
CTarget Locate(HKEY hKey, REGSAM needed, LPCSTR subKey = nullptr,
               LSTATUS badPath = ERROR_INVALID_PARAMETER)
{
    CTarget t;
    const CResolved base = Resolve(hKey);
    if (base.error != ERROR_SUCCESS) {
        t.error = base.error;
        return t;
    }
    if ((base.access & needed) != needed) {
        t.error = ERROR_ACCESS_DENIED;
        return t;
    }
    if (!ValidSubPath(subKey != nullptr ? subKey : "")) {
        t.error = badPath;
        return t;
    }
    t.root = base.root;
    t.access = base.access;
    t.hive = base.hive;
    const CRegKey* parent = t.hive->keys.Find(*base.folded);
    if (parent == nullptr) {
        t.error = ERROR_KEY_DELETED;    // removed by another process since Resolve
        return t;
    }
    t.path = JoinPath(parent->path, subKey);
    t.folded = subKey != nullptr ? Fold(t.path) : *base.folded;
    t.key = t.hive->keys.Find(t.folded);
    return t;
}

// The key a handle names, for a walk by index: kept with the handle while no key of its hive
// came or went, so a step costs neither a search by path nor a new list of subkeys. With
// `subkeys`, the list is made on the first step. The caller holds g_mutex.
LSTATUS Walk(HKEY hKey, REGSAM needed, bool subkeys, const CWalk*& walk)
{
    CWalk* kept = nullptr;
    int root = RootIndex(hKey);
    const std::string* folded = &kRootPath;
    REGSAM access = KEY_ALL_ACCESS;
    if (root >= 0) {
        kept = &g_rootWalks[root];
    } else {
        const auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(hKey));
        if (it == g_handles.end())
            return ERROR_INVALID_HANDLE;
        kept = &it->second.walk;
        root = it->second.root;
        folded = &it->second.folded;
        access = it->second.access;
    }
    CHive& hive = HiveOf(root);
    if (kept->hive != &hive || kept->shape != hive.shape) {
        CRegKey* found = hive.keys.Find(*folded);
        if (found == nullptr)
            return ERROR_KEY_DELETED;
        *kept = CWalk{&hive, hive.shape, found, false, {}};
    }
    if ((access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    if (subkeys && !kept->listed) {
        kept->subkeys = SubkeysOf(hive, *folded);
        kept->listed = true;
    }
    walk = kept;
    return ERROR_SUCCESS;
}

// Keys keep no class text and no time of their own.
void ReportNoClassNorTime(LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0)
        lpClass[0] = '\0';
    if (lpcchClass != nullptr)
        *lpcchClass = 0;
    if (lpftLastWriteTime != nullptr)
        *lpftLastWriteTime = FILETIME{};
}

}  // namespace

BOOL AfxGetSettingsWriteError(CFileException& error)
{
    std::lock_guard lock(g_mutex);
    if (g_writeFailure.file.empty())
        return FALSE;
    error.SetCause(g_writeFailure.cause, g_writeFailure.nErrno, g_writeFailure.file.c_str());
    return TRUE;
}

CString AfxGetSettingsFolder()
{
    return CString(SettingsFolder());
}

LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                       LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    // Every key is kept in the file: volatile keys (REG_OPTION_VOLATILE) are not used here.
    if (phkResult == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_mutex);
    const CTarget t = Locate(hKey, 0, lpSubKey, ERROR_INVALID_PARAMETER);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    const bool exists = t.key != nullptr;
    if (!exists) {
        if ((t.access & KEY_CREATE_SUB_KEY) == 0)
            return ERROR_ACCESS_DENIED;
        AddKeyWithParents(*t.hive, t.path);
        if (const LSTATUS saved = Commit(*t.hive); saved != ERROR_SUCCESS)
            return saved;
    }
    *phkResult = NewHandle(t.root, t.folded, samDesired);
    if (lpdwDisposition != nullptr)
        *lpdwDisposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, phkResult, nullptr);
}

LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (phkResult == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_mutex);
    CTarget t = Locate(hKey, 0, lpSubKey, ERROR_FILE_NOT_FOUND);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    if (t.key == nullptr)
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(t.root, std::move(t.folded), samDesired);
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LSTATUS RegCloseKey(HKEY hKey)
{
    if (RootIndex(hKey) >= 0)
        return ERROR_SUCCESS;
    std::lock_guard lock(g_mutex);
    return g_handles.erase(reinterpret_cast<ULONG_PTR>(hKey)) == 1 ? ERROR_SUCCESS
                                                                   : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY hKey)
{
    // Outside a batch every change is on disk already; inside one the key's file is written
    // now, with every change the batch holds for it, as the system writes a hive's changes.
    std::lock_guard lock(g_mutex);
    const CResolved key = Resolve(hKey);
    if (key.error != ERROR_SUCCESS)
        return key.error;
    CHive& hive = HiveOf(key.root);
    g_writeFailure = {};
    return hive.pending ? Write(hive) : ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                      DWORD cbData)
{
    if (lpData == nullptr && cbData != 0)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_mutex);
    const CTarget t = Locate(hKey, KEY_SET_VALUE);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    CRegKey& key = *t.key;
    PutValue(key, CRegValue{lpValueName != nullptr ? lpValueName : "", dwType,
                            std::vector<BYTE>(lpData, lpData + cbData)});
    return Commit(*t.hive);
}

LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                        LPDWORD lpcbData)
{
    std::lock_guard lock(g_mutex);
    const CTarget t = Locate(hKey, KEY_QUERY_VALUE);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    const CRegValue* value = FindValue(*t.key, lpValueName);
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*value, lpType, lpData, lpcbData);
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD,
                     LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    std::lock_guard lock(g_mutex);
    const CWalk* walk = nullptr;
    if (const LSTATUS found = Walk(hKey, KEY_ENUMERATE_SUB_KEYS, true, walk);
        found != ERROR_SUCCESS)
        return found;
    const std::vector<const CRegKey*>& subkeys = walk->subkeys;
    if (dwIndex >= subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    if (const LSTATUS copied = CopyName(LeafName(subkeys[dwIndex]->path), lpName, lpcchName);
        copied != ERROR_SUCCESS)
        return copied;
    ReportNoClassNorTime(lpClass, lpcchClass, lpftLastWriteTime);
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                     LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    std::lock_guard lock(g_mutex);
    const CWalk* walk = nullptr;
    if (const LSTATUS found = Walk(hKey, KEY_QUERY_VALUE, false, walk); found != ERROR_SUCCESS)
        return found;
    const CRegKey& key = *walk->key;
    if (dwIndex >= key.values.size())
        return ERROR_NO_MORE_ITEMS;
    const CRegValue& value = key.values[dwIndex];
    const LSTATUS named = CopyName(value.name, lpValueName, lpcchValueName);
    if (named != ERROR_SUCCESS && named != ERROR_MORE_DATA)
        return named;
    const LSTATUS data = CopyData(value, lpType, lpData, lpcbData);
    return named != ERROR_SUCCESS ? named : data;
}

LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD,
                        LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                        LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                        LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime)
{
    std::lock_guard lock(g_mutex);
    const CWalk* walk = nullptr;
    if (const LSTATUS found = Walk(hKey, KEY_QUERY_VALUE, true, walk); found != ERROR_SUCCESS)
        return found;
    const CRegKey& key = *walk->key;
    const std::vector<const CRegKey*>& subkeys = walk->subkeys;
    DWORD maxSubKey = 0;
    for (const CRegKey* sub : subkeys)
        maxSubKey = std::max(maxSubKey, static_cast<DWORD>(LeafName(sub->path).size()));
    DWORD maxName = 0;
    DWORD maxData = 0;
    for (const CRegValue& v : key.values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    ReportNoClassNorTime(lpClass, lpcchClass, lpftLastWriteTime);
    if (lpcSubKeys != nullptr)
        *lpcSubKeys = static_cast<DWORD>(subkeys.size());
    if (lpcbMaxSubKeyLen != nullptr)
        *lpcbMaxSubKeyLen = maxSubKey;
    if (lpcbMaxClassLen != nullptr)
        *lpcbMaxClassLen = 0;
    if (lpcValues != nullptr)
        *lpcValues = static_cast<DWORD>(key.values.size());
    if (lpcbMaxValueNameLen != nullptr)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen != nullptr)
        *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor != nullptr)
        *lpcbSecurityDescriptor = 0;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    if (lpSubKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_mutex);
    const CTarget t = Locate(hKey, 0, lpSubKey, ERROR_FILE_NOT_FOUND);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    if (t.folded.empty())
        return ERROR_ACCESS_DENIED;    // a root stays
    if (t.key == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (!SubkeysOf(*t.hive, t.folded).empty())
        return ERROR_ACCESS_DENIED;
    t.hive->keys.Erase(t.folded);
    Reshaped(*t.hive);
    return Commit(*t.hive);
}

LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    std::lock_guard lock(g_mutex);
    const CTarget t = Locate(hKey, KEY_SET_VALUE);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    CRegKey& key = *t.key;
    const CRegValue* value = FindValue(key, lpValueName);
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    EraseValue(key, value);
    return Commit(*t.hive);
}

LSTATUS AfxReadSettingsText(HKEY hKey, const char* text, std::size_t size)
{
    const int root = RootIndex(hKey);
    if (root < 0 || (text == nullptr && size > 0))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_mutex);
    const std::string file = RootFile(root);
    ReadHive(HiveByPath(root), file, StampOf(file),
             size > 0 ? std::string(text, size) : std::string());
    return ERROR_SUCCESS;
}

std::string AfxGetSettingsText(HKEY hKey)
{
    const int root = RootIndex(hKey);
    if (root < 0)
        return {};
    std::lock_guard lock(g_mutex);
    return Serialise(HiveOf(root));
}

void AfxBeginSettingsBatch()
{
    std::lock_guard lock(g_mutex);
    if (g_batchDepth++ == 0)
        ++g_batchNumber;
}

LSTATUS AfxEndSettingsBatch()
{
    std::lock_guard lock(g_mutex);
    if (g_batchDepth == 0)
        return ERROR_INVALID_PARAMETER;
    if (--g_batchDepth > 0)
        return ERROR_SUCCESS;
    LSTATUS status = ERROR_SUCCESS;
    g_writeFailure = {};
    for (auto& [file, hive] : g_hives)
        if (hive.pending && Write(hive) != ERROR_SUCCESS)
            status = ERROR_CANTWRITE;
    return status;
}

CSettingsBatch::CSettingsBatch()
{
    AfxBeginSettingsBatch();
}

CSettingsBatch::~CSettingsBatch()
{
    // Deliberate: a batch left without End still writes; only its result has no taker.
    if (!m_ended)
        static_cast<void>(AfxEndSettingsBatch());
}

LSTATUS CSettingsBatch::End()
{
    if (m_ended)
        return ERROR_INVALID_PARAMETER;
    m_ended = true;
    return AfxEndSettingsBatch();
}
