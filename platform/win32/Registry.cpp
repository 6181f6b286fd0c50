#include "platform/win32/Registry.h"

#include "platform/core/Endian.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/IntegerText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct CRegValue
{
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// One key: its own name and its parent, never its whole path, so a key nested hundreds deep
// costs its own name alone and a hive costs memory in proportion to its file (a path per key
// would cost the square of a deep key's depth).
struct CRegKey
{
    std::string name;                 // as created; "" for the root
    CRegKey* parent = nullptr;
    // By folded name: the system's order of subkeys.
    std::map<std::string, std::unique_ptr<CRegKey>, std::less<>> subkeys = {};
    std::vector<CRegValue> values = {};    // in the order first written
    // Folded name to position in `values`: a key may hold thousands of values (a schedule's
    // minor periods), and finding one must not cost a look at each.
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

struct CHive
{
    std::string file;
    CFileStamp stamp;
    std::unique_ptr<CRegKey> root = std::make_unique<CRegKey>();
    std::size_t entries = 0;                // keys below the root and values: the allowance spent
    bool pending = false;                   // changed in a batch, not yet written
    std::uint64_t readInBatch = 0;          // the batch that has looked at the file; 0: none
    // Changes, to a number no hive had before, whenever a key comes or goes (and when the hive
    // is read again): what a walk kept of the keys holds while it stays.
    std::uint64_t shape = 0;
    // The file as last read was past the limits or could not be read: it is never written
    // over. Why, as told.
    bool refused = false;
    ESettingsRefusal refusedFor = ESettingsRefusal::FileTooLarge;
    std::size_t refusedLine = 0;
    int refusedErrno = 0;
    CFileStamp toldRefused;                 // the refused version the handler was told of
};

// What enumerating a key's subkeys by index keeps between steps: the list in order, made once,
// so that walking a key's children costs their number, not its square.
struct CWalk
{
    const CHive* hive = nullptr;
    std::uint64_t shape = 0;
    bool listed = false;
    std::vector<const CRegKey*> subkeys;
};

struct COpenKey
{
    int root = 0;
    CHive* hive = nullptr;     // the hive `key` lives in: the root's file when last used
    CRegKey* key = nullptr;    // null while the key is missing or once it is gone
    REGSAM access = 0;
    CWalk walk;
    // While `key` is null, the key's names below the root, to find it again when it is back
    // (a failed write undone, another process's rewrite, another settings folder); empty once
    // its deletion is written: the key is then gone for good.
    std::vector<std::string> missing = {};
    bool deletionUnwritten = false;    // deleted by a change the file does not hold yet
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

struct CRefusal
{
    std::string file;
    ESettingsRefusal reason;
    std::size_t line = 0;
    int nErrno = 0;
};

std::mutex g_mutex;
std::map<std::string, CHive> g_hives;        // by file path
int g_batchDepth = 0;                        // batches open now, nested ones included
std::uint64_t g_batchNumber = 0;             // of the outermost batch open now or last
std::unordered_map<ULONG_PTR, COpenKey> g_handles;
ULONG_PTR g_nextHandle = 0x1000;
std::uint64_t g_lastShape = 0;
SettingsRefusedHandler g_refusedHandler = nullptr;
std::vector<CRefusal> g_refusals;            // not yet told
std::atomic<bool> g_refusalsWaiting = false;

constexpr ULONG_PTR kRootBase = 0x80000000u;
const char* const kRootFiles[] = {"registry-classes.ini", "registry-user.ini",
                                  "registry-machine.ini"};
CWalk g_rootWalks[std::size(kRootFiles)];    // the walks of the root handles, which stay open

// Tells the handler of the files refused meanwhile, without the lock: its message box runs a
// loop in which windows may read their settings.
void TellRefusals()
{
    std::vector<CRefusal> refusals;
    SettingsRefusedHandler handler = nullptr;
    {
        std::lock_guard lock(g_mutex);
        refusals.swap(g_refusals);
        g_refusalsWaiting = false;
        handler = g_refusedHandler;
    }
    if (handler != nullptr)
        for (const CRefusal& refusal : refusals)
            handler(refusal.file.c_str(), refusal.reason, refusal.line, refusal.nErrno);
}

// Holds g_mutex for one call of the store; on the way out, once it is let go, tells of the
// files the call refused.
class CStoreLock
{
public:
    CStoreLock() : m_lock(g_mutex) {}
    ~CStoreLock()
    {
        m_lock.unlock();
        if (g_refusalsWaiting)
            TellRefusals();
    }
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;

private:
    std::unique_lock<std::mutex> m_lock;
};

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
// A comment line, then a section ([key path]) for each key that holds values or has no
// subkeys, parents before children, its values as in an exported .reg file: "name"=... (@ for
// the default value), with "text" for a REG_SZ that ends in its one zero, dword:0000002a for a
// 4-byte REG_DWORD, hex:2c,00 for REG_BINARY and hex(n):.. for anything else, so every value
// reads back as the exact bytes and type written. In quotes, \\ \" and \xHH escape a
// backslash, a quote and any control byte.

// The writer's functions take the text they append to, or a CWrittenSize that only counts
// it: the reader checks a file's written size with the very code that writes it.
struct CWrittenSize
{
    std::size_t bytes = 0;
    void operator+=(char) { ++bytes; }
    void operator+=(std::string_view text) { bytes += text.size(); }
    std::size_t size() const { return bytes; }
    void reserve(std::size_t) {}
};

template <typename Out>
void AppendQuoted(Out& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            static constexpr char kDigits[] = "0123456789abcdef";
            out += '\\';
            out += 'x';
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Digit by digit, with no formatted print per byte: binary values are most of a large file.
template <typename Out>
void AppendHex(Out& out, const std::vector<BYTE>& data)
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

template <typename Out>
void AppendValue(Out& out, const CRegValue& v)
{
    if (v.name.empty())
        out += '@';
    else
        AppendQuoted(out, v.name);
    out += '=';
    const bool plainText = v.type == REG_SZ && !v.data.empty() && v.data.back() == 0 &&
                           std::find(v.data.begin(), v.data.end() - 1, 0) == v.data.end() - 1;
    if (plainText) {
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()),
                                           v.data.size() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x",
                      static_cast<unsigned>(ReadU32LE(v.data.data())));
        out += std::string_view(text);
    } else {
        if (v.type == REG_BINARY) {
            out += "hex:";
        } else {
            char text[20];
            std::snprintf(text, sizeof text, "hex(%x):", static_cast<unsigned>(v.type));
            out += std::string_view(text);
        }
        AppendHex(out, v.data);
    }
    out += '\n';
}

// A key gets a section when it holds values or is a leaf: a parent without values is implied
// by its children's paths, and a section for each would repeat the path once per level, the
// square of a deep key's depth on disk. `path` is the key's, kept by the caller's walk.
template <typename Out>
void AppendKey(Out& out, std::string& path, const CRegKey& key)
{
    if (!key.values.empty() || (key.subkeys.empty() && key.parent != nullptr)) {
        out += '[';
        out += std::string_view(path);
        out += std::string_view("]\n");
        for (const CRegValue& v : key.values)
            AppendValue(out, v);
    }
    for (const auto& [folded, sub] : key.subkeys) {
        const std::size_t length = path.size();
        if (length > 0)
            path += '\\';
        path += sub->name;
        AppendKey(out, path, *sub);    // at most kSettingsMaxKeyDepth calls deep
        path.resize(length);
    }
}

constexpr std::string_view kCommentLine = "; Torvellan settings: [key path], then \"value\"=data\n";

std::string Serialise(const CHive& hive)
{
    std::string out(kCommentLine);
    std::string path;
    AppendKey(out, path, *hive.root);
    return out;
}

std::size_t WrittenSize(const CHive& hive)
{
    CWrittenSize out;
    out += kCommentLine;
    std::string path;
    AppendKey(out, path, *hive.root);
    return out.size();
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

enum class EPathCheck
{
    Valid,
    Malformed,     // an empty part or a control byte: no call could name it
    PastLimits,    // deeper than kSettingsMaxKeyDepth or a name longer than allowed
};

// Checks a key path relative to a key at `baseDepth` levels below the root.
EPathCheck CheckPath(std::string_view sub, std::size_t baseDepth = 0)
{
    if (!sub.empty() && sub.back() == '\\')
        sub.remove_suffix(1);
    if (sub.empty())
        return EPathCheck::Valid;
    std::size_t start = 0;
    for (std::size_t depth = baseDepth + 1;; ++depth) {
        if (depth > kSettingsMaxKeyDepth)
            return EPathCheck::PastLimits;
        const std::size_t end = sub.find('\\', start);
        const std::string_view part = sub.substr(start, end == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : end - start);
        if (part.empty())
            return EPathCheck::Malformed;
        for (const char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return EPathCheck::Malformed;
        if (part.size() > kSettingsMaxKeyNameLength)
            return EPathCheck::PastLimits;
        if (end == std::string_view::npos)
            return EPathCheck::Valid;
        start = end + 1;
    }
}

std::size_t DepthOf(const CRegKey& key)
{
    std::size_t depth = 0;
    for (const CRegKey* at = key.parent; at != nullptr; at = at->parent)
        ++depth;
    return depth;
}

// Calls `each` with every part of a checked path.
template <typename Each>
void ForEachPart(std::string_view sub, Each each)
{
    if (!sub.empty() && sub.back() == '\\')
        sub.remove_suffix(1);
    while (!sub.empty()) {
        const std::size_t end = sub.find('\\');
        if (!each(sub.substr(0, end)) || end == std::string_view::npos)
            return;
        sub.remove_prefix(end + 1);
    }
}

CRegKey* FindSubkey(const CRegKey& key, std::string_view name)
{
    const auto found = key.subkeys.find(Fold(name));
    return found != key.subkeys.end() ? found->second.get() : nullptr;
}

// The key a checked path below `base` names, or null.
CRegKey* FindPath(CRegKey& base, std::string_view sub)
{
    CRegKey* key = &base;
    ForEachPart(sub, [&key](std::string_view part) {
        key = FindSubkey(*key, part);
        return key != nullptr;
    });
    return key;
}

// The key a checked path below `base` names, made with every parent it lacks.
CRegKey& AddPath(CHive& hive, CRegKey& base, std::string_view sub)
{
    CRegKey* key = &base;
    bool added = false;
    ForEachPart(sub, [&](std::string_view part) {
        std::string folded = Fold(part);
        auto at = key->subkeys.find(folded);
        if (at == key->subkeys.end()) {
            auto made = std::make_unique<CRegKey>();
            made->name.assign(part);
            made->parent = key;
            at = key->subkeys.emplace(std::move(folded), std::move(made)).first;
            ++hive.entries;
            added = true;
        }
        key = at->second.get();
        return true;
    });
    if (added)
        Reshaped(hive);
    return *key;
}

CRegValue* FindValue(CRegKey& key, const char* name)
{
    const auto found = key.index.find(Fold(name != nullptr ? name : ""));
    return found != key.index.end() ? &key.values[found->second] : nullptr;
}

// Replaces the value of the same name, which keeps the case it was first written with, or
// adds the value last.
void PutValue(CHive& hive, CRegKey& key, CRegValue value)
{
    const auto [at, added] = key.index.try_emplace(Fold(value.name), key.values.size());
    if (added) {
        key.values.push_back(std::move(value));
        ++hive.entries;
        return;
    }
    CRegValue& same = key.values[at->second];
    same.type = value.type;
    same.data = std::move(value.data);
}

void EraseValue(CHive& hive, CRegKey& key, const CRegValue* value)
{
    key.index.erase(Fold(value->name));
    const auto position = static_cast<std::size_t>(value - key.values.data());
    key.values.erase(key.values.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [name, at] : key.index)
        if (at > position)
            --at;
    --hive.entries;
}

// The key and everything below it: keys and values.
std::size_t EntriesOf(const CRegKey& key)
{
    std::size_t entries = 1 + key.values.size();
    for (const auto& [folded, sub] : key.subkeys)
        entries += EntriesOf(*sub);    // at most kSettingsMaxKeyDepth calls deep
    return entries;
}

// The share of the store's limits a hive passes, if any, `writtenBytes` the size of its file
// as written: the program's own keys and the others are counted apart. Reader and writer
// both ask here. A change may fill the program's share to its last byte and entry; a file
// read (`reading`) must leave room in it for one more, or no setting of the program could be
// saved into it: such a file is refused as one past the share is.
std::optional<ESettingsRefusal> OverShare(CHive& hive, std::size_t writtenBytes, bool reading)
{
    // The keys above the program's own count as its own: the others' share filled to its
    // last entry must not keep the program from making them.
    std::size_t ownBytes = 0;
    std::size_t ownEntries = 0;
    const CRegKey* own = hive.root.get();
    ForEachPart(kSettingsOwnKey, [&](std::string_view part) {
        own = FindSubkey(*own, part);
        ownEntries += own != nullptr ? 1 : 0;
        return own != nullptr;
    });
    if (own != nullptr) {
        CWrittenSize out;
        std::string path = kSettingsOwnKey;    // a folded name is as long as the name
        AppendKey(out, path, *own);
        ownBytes = out.size();
        ownEntries += EntriesOf(*own) - 1;
    }
    // A full share of the other keys takes nothing from the program's: it is read.
    const std::size_t roomOwn = reading ? 1 : 0;
    if (ownEntries + roomOwn > kSettingsOwnEntries ||
        hive.entries - ownEntries > kSettingsMaxEntries - kSettingsOwnEntries)
        return ESettingsRefusal::TooManyEntries;
    if (ownBytes + roomOwn > kSettingsOwnBytes ||
        writtenBytes - ownBytes > kSettingsMaxFileBytes - kSettingsOwnBytes)
        return ESettingsRefusal::FileTooLarge;
    return std::nullopt;
}

// Why a text was refused, and at which line (from 1) when a line could not be read.
struct CParseRefusal
{
    ESettingsRefusal reason;
    std::size_t line = 0;
    int nErrno = 0;    // why a file could not be read (Unreadable)
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A hand-edited file may hold what a hand or another editor made of it: any line ending, a
// byte-order mark, blanks around a line. A line that is none of a comment, a section or a
// value is a refusal, as a file past the limits is, whatever else the file holds: the caller
// then drops what was read, and the file is never written over without that line.
std::optional<CParseRefusal> Parse(CHive& hive, std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    CRegKey* current = hive.root.get();
    CRegValue value;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
            text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.back()))
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']')
                return CParseRefusal{ESettingsRefusal::UnreadableLine, number};
            const std::string_view path = line.substr(1, line.size() - 2);
            if (path.empty()) {
                current = hive.root.get();
                continue;
            }
            const EPathCheck check = path.back() == '\\' ? EPathCheck::Malformed : CheckPath(path);
            if (check == EPathCheck::PastLimits)
                return CParseRefusal{ESettingsRefusal::KeyPathTooLong, 0};
            // A key no call could name (an empty part, a control byte).
            if (check == EPathCheck::Malformed)
                return CParseRefusal{ESettingsRefusal::UnreadableLine, number};
            current = &AddPath(hive, *hive.root, path);
        } else {
            if (!ParseValue(line, value))
                return CParseRefusal{ESettingsRefusal::UnreadableLine, number};
            PutValue(hive, *current, std::move(value));
            value = CRegValue{};
        }
        if (hive.entries > kSettingsMaxEntries)
            return CParseRefusal{ESettingsRefusal::TooManyEntries, 0};
    }
    if (const auto over = OverShare(hive, WrittenSize(hive), true); over.has_value())
        return CParseRefusal{*over, 0};
    return std::nullopt;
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

// The names from below the root down to `key`.
std::vector<std::string> NamesOf(const CRegKey& key)
{
    std::vector<std::string> names;
    for (const CRegKey* at = &key; at->parent != nullptr; at = at->parent)
        names.push_back(at->name);
    std::reverse(names.begin(), names.end());
    return names;
}

CRegKey* FindNames(const CHive& hive, const std::vector<std::string>& names)
{
    CRegKey* key = hive.root.get();
    for (const std::string& name : names)
        if (key = FindSubkey(*key, name); key == nullptr)
            return nullptr;
    return key;
}

// The hive emptied and filled from a file's text, or refused before its text (`early`: a file
// at the size limit, or one that could not be read), `stamp` the file's as it was read. Open
// keys follow their paths into what was read; those no longer there are gone. A refusal is
// told once for each version of a file.
LSTATUS ReadHive(CHive& hive, const std::string& file, const CFileStamp& stamp,
                 std::string_view text, const std::optional<CParseRefusal>& early, bool fromFile)
{
    std::vector<std::pair<COpenKey*, std::vector<std::string>>> open;
    for (auto& [id, handle] : g_handles) {
        if (handle.hive != &hive)
            continue;
        if (handle.key != nullptr)
            open.emplace_back(&handle, NamesOf(*handle.key));
        else if (!handle.missing.empty())
            open.emplace_back(&handle, std::move(handle.missing));
    }
    hive.file = file;
    hive.stamp = stamp;
    hive.pending = false;
    hive.readInBatch = g_batchDepth > 0 ? g_batchNumber : 0;
    hive.root = std::make_unique<CRegKey>();
    hive.entries = 0;
    Reshaped(hive);
    const std::optional<CParseRefusal> refusal = early.has_value() ? early : Parse(hive, text);
    hive.refused = refusal.has_value();
    if (hive.refused) {
        hive.refusedFor = refusal->reason;
        hive.refusedLine = refusal->line;
        hive.refusedErrno = refusal->nErrno;
        hive.root = std::make_unique<CRegKey>();
        hive.entries = 0;
        if (fromFile && !(hive.toldRefused == stamp)) {
            hive.toldRefused = stamp;
            g_refusals.push_back({file, refusal->reason, refusal->line, refusal->nErrno});
            g_refusalsWaiting = true;
        }
    }
    for (auto& [handle, names] : open) {
        handle->key = FindNames(hive, names);
        handle->missing = handle->key == nullptr ? std::move(names) : std::vector<std::string>{};
        handle->deletionUnwritten = false;
    }
    return hive.refused ? ERROR_BADDB : ERROR_SUCCESS;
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
        std::string text;
        std::optional<CParseRefusal> early;
        // A file at the size limit is not even read: its size alone refuses it. A file that
        // cannot be read (a folder in its place, a failing disk, no permission) is refused as
        // a damaged one is: the defaults apply and nothing is written over it.
        if (hive.refused && hive.toldRefused == stamp) {
            // The version refused and told stays refused (a change undone reads the file
            // again): a read that works now would not take back the defaults the program
            // took meanwhile, which its next change would write over the file's settings.
            early = CParseRefusal{hive.refusedFor, hive.refusedLine, hive.refusedErrno};
        } else if (static_cast<std::uint64_t>(stamp.size) >= kSettingsMaxFileBytes) {
            early = CParseRefusal{ESettingsRefusal::FileTooLarge, 0};
        } else if (stamp.exists &&
                   !ReadFileContents(file, text, nullptr, kSettingsMaxFileBytes - 1)) {
            // Gone between the look and the read: as if never there.
            if (errno != ENOENT)
                early = CParseRefusal{ESettingsRefusal::Unreadable, 0, errno};
        } else if (text.size() >= kSettingsMaxFileBytes) {
            early = CParseRefusal{ESettingsRefusal::FileTooLarge, 0};    // grown since the look
        }
        static_cast<void>(ReadHive(hive, file, stamp, text, early, true));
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
    bool refusedFile = false;    // the file the store refused, already told
    std::optional<ESettingsRefusal> limit = std::nullopt;    // the store's own limit
    bool reachedFile = false;    // the new file replaced the old before the failure
};
CWriteFailure g_writeFailure;

// Writes the hive through a synchronised temporary file beside it, so a failed write or a
// power cut leaves the old file. A file past the limits is not written: the store would
// refuse it at the next start.
bool Save(CHive& hive)
{
    // A refused file was told as it was read, with what its refusal means for saving.
    if (hive.refused) {
        g_writeFailure = {CFileException::genericException, 0, hive.file, true, std::nullopt,
                          false};
        return false;
    }
    if (hive.entries > kSettingsMaxEntries) {
        g_writeFailure = {CFileException::genericException, 0, hive.file, false,
                          ESettingsRefusal::TooManyEntries, false};
        return false;
    }
    const std::string text = Serialise(hive);
    if (const auto over = OverShare(hive, text.size(), false); over.has_value()) {
        g_writeFailure = {CFileException::genericException, 0, hive.file, false, *over, false};
        return false;
    }
    const std::string folder = std::filesystem::path(hive.file).parent_path().string();
    if (!MakeFolders(folder)) {
        const int nErrno = errno;
        g_writeFailure = {CFileException::ErrnoToException(nErrno), nErrno, folder, false,
                          std::nullopt, false};
        return false;
    }
    const CFileStamp before = StampOf(hive.file);
    CFileException error;
    if (!ReplaceFileContents(hive.file, text, &error)) {
        // A save fails also when the file is in place but its folder could not be synced; the
        // temporary renamed over the old file is a file of its own, another inode.
        const CFileStamp after = StampOf(hive.file);
        const bool reached = after.exists && (!before.exists || after.inode != before.inode);
        g_writeFailure = {error.m_cause, static_cast<int>(error.m_lOsError), hive.file, false,
                          std::nullopt, reached};
        return false;
    }
    hive.stamp = StampOf(hive.file);
    return true;
}

// Writes a changed hive; when that fails the changes are dropped by reading the file again.
LSTATUS Write(CHive& hive)
{
    hive.pending = false;
    if (Save(hive)) {
        for (auto& [id, open] : g_handles) {
            if (open.hive == &hive && open.deletionUnwritten) {
                open.deletionUnwritten = false;
                open.missing.clear();
            }
        }
        return ERROR_SUCCESS;
    }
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

// Resolves a handle to its root and key, or the error the caller returns.
struct CResolved
{
    int root = -1;
    REGSAM access = 0;
    LSTATUS error = ERROR_SUCCESS;
    CHive* hive = nullptr;    // as the file holds it now: looked at once a call
    CRegKey* key = nullptr;
    CWalk* walk = nullptr;    // what the handle keeps of a walk by index
};

CResolved Resolve(HKEY hKey)
{
    CResolved r;
    if (const int root = RootIndex(hKey); root >= 0) {
        r.root = root;
        r.access = KEY_ALL_ACCESS;
        r.hive = &HiveOf(root);
        r.key = r.hive->root.get();
        r.walk = &g_rootWalks[root];
        return r;
    }
    const auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(hKey));
    if (it == g_handles.end()) {
        r.error = ERROR_INVALID_HANDLE;
        return r;
    }
    COpenKey& open = it->second;
    r.root = open.root;
    r.access = open.access;
    r.hive = &HiveOf(r.root);
    // The settings folder changed since the handle was last used: it names the key of the
    // same path in the root's file there. A handle whose key was missing looks for it again.
    if (open.hive != r.hive ||
        (open.key == nullptr && !open.missing.empty() && !open.deletionUnwritten)) {
        const bool gone = open.key == nullptr && open.missing.empty();
        std::vector<std::string> names =
            open.key != nullptr ? NamesOf(*open.key) : std::move(open.missing);
        open.key = gone ? nullptr : FindNames(*r.hive, names);
        open.missing = open.key == nullptr && !gone ? std::move(names)
                                                    : std::vector<std::string>{};
        if (open.key != nullptr)
            open.deletionUnwritten = false;
        open.hive = r.hive;
    }
    r.key = open.key;
    r.walk = &open.walk;
    if (r.key == nullptr)
        r.error = ERROR_KEY_DELETED;
    return r;
}

HKEY NewHandle(int root, CHive& hive, CRegKey& key, REGSAM access)
{
    const ULONG_PTR id = g_nextHandle;
    g_nextHandle += 4;
    g_handles[id] = COpenKey{root, &hive, &key, access, {}, {}, false};
    return reinterpret_cast<HKEY>(id);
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
    CRegKey* base = nullptr;       // the handle's key
    std::string_view sub;          // the path below it, checked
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
    t.sub = subKey != nullptr ? subKey : "";
    if (CheckPath(t.sub) != EPathCheck::Valid) {
        t.error = badPath;
        return t;
    }
    t.root = base.root;
    t.access = base.access;
    t.hive = base.hive;
    t.base = base.key;
    t.key = FindPath(*base.key, t.sub);
    return t;
}

// The key a handle names and what the handle keeps of a walk by index, which holds while no
// key of its hive came or went. With `subkeys`, the list is made on the first step. The
// caller holds g_mutex.
LSTATUS Walk(HKEY hKey, REGSAM needed, bool subkeys, const CRegKey*& key, const CWalk*& walk)
{
    const CResolved r = Resolve(hKey);
    if (r.error != ERROR_SUCCESS)
        return r.error;
    if ((r.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    CWalk& kept = *r.walk;
    if (kept.hive != r.hive || kept.shape != r.hive->shape)
        kept = CWalk{r.hive, r.hive->shape, false, {}};
    if (subkeys && !kept.listed) {
        kept.subkeys.clear();
        for (const auto& [folded, sub] : r.key->subkeys)
            kept.subkeys.push_back(sub.get());
        kept.listed = true;
    }
    key = r.key;
    walk = &kept;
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

BOOL AfxSettingsWriteFailedOnARefusedFile()
{
    std::lock_guard lock(g_mutex);
    return g_writeFailure.refusedFile ? TRUE : FALSE;
}

BOOL AfxSettingsWriteFailedOnALimit(ESettingsRefusal& limit)
{
    std::lock_guard lock(g_mutex);
    if (!g_writeFailure.limit.has_value())
        return FALSE;
    limit = *g_writeFailure.limit;
    return TRUE;
}

BOOL AfxSettingsWriteReachedTheFile()
{
    std::lock_guard lock(g_mutex);
    return g_writeFailure.reachedFile ? TRUE : FALSE;
}

CString AfxGetSettingsFolder()
{
    return CString(SettingsFolder());
}

void AfxSetSettingsRefusedHandler(SettingsRefusedHandler handler)
{
    std::lock_guard lock(g_mutex);
    g_refusedHandler = handler;
}

LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                       LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    // Every key is kept in the file: volatile keys (REG_OPTION_VOLATILE) are not used here.
    if (phkResult == nullptr)
        return ERROR_INVALID_PARAMETER;
    CStoreLock lock;
    const CTarget t = Locate(hKey, 0, lpSubKey, ERROR_INVALID_PARAMETER);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    const bool exists = t.key != nullptr;
    if (!exists) {
        if ((t.access & KEY_CREATE_SUB_KEY) == 0)
            return ERROR_ACCESS_DENIED;
        if (CheckPath(t.sub, DepthOf(*t.base)) != EPathCheck::Valid)
            return ERROR_INVALID_PARAMETER;    // deeper than a key may be
    }
    CRegKey& key = exists ? *t.key : AddPath(*t.hive, *t.base, t.sub);
    if (!exists) {
        if (const LSTATUS saved = Commit(*t.hive); saved != ERROR_SUCCESS)
            return saved;
    }
    *phkResult = NewHandle(t.root, *t.hive, key, samDesired);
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
    CStoreLock lock;
    const CTarget t = Locate(hKey, 0, lpSubKey, ERROR_FILE_NOT_FOUND);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    if (t.key == nullptr)
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(t.root, *t.hive, *t.key, samDesired);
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
    CStoreLock lock;
    return g_handles.erase(reinterpret_cast<ULONG_PTR>(hKey)) == 1 ? ERROR_SUCCESS
                                                                   : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY hKey)
{
    // Outside a batch every change is on disk already; inside one the key's file is written
    // now, with every change the batch holds for it, as the system writes a hive's changes.
    CStoreLock lock;
    const CResolved key = Resolve(hKey);
    if (key.error != ERROR_SUCCESS)
        return key.error;
    g_writeFailure = {};
    return key.hive->pending ? Write(*key.hive) : ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                      DWORD cbData)
{
    if (lpData == nullptr && cbData != 0)
        return ERROR_INVALID_PARAMETER;
    CStoreLock lock;
    const CTarget t = Locate(hKey, KEY_SET_VALUE);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    PutValue(*t.hive, *t.key,
             CRegValue{lpValueName != nullptr ? lpValueName : "", dwType,
                       std::vector<BYTE>(lpData, lpData + cbData)});
    return Commit(*t.hive);
}

LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                        LPDWORD lpcbData)
{
    CStoreLock lock;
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
    CStoreLock lock;
    const CRegKey* key = nullptr;
    const CWalk* walk = nullptr;
    if (const LSTATUS found = Walk(hKey, KEY_ENUMERATE_SUB_KEYS, true, key, walk);
        found != ERROR_SUCCESS)
        return found;
    const std::vector<const CRegKey*>& subkeys = walk->subkeys;
    if (dwIndex >= subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    if (const LSTATUS copied = CopyName(subkeys[dwIndex]->name, lpName, lpcchName);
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
    CStoreLock lock;
    const CRegKey* key = nullptr;
    const CWalk* walk = nullptr;
    if (const LSTATUS found = Walk(hKey, KEY_QUERY_VALUE, false, key, walk);
        found != ERROR_SUCCESS)
        return found;
    if (dwIndex >= key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const CRegValue& value = key->values[dwIndex];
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
    CStoreLock lock;
    const CRegKey* found = nullptr;
    const CWalk* walk = nullptr;
    if (const LSTATUS status = Walk(hKey, KEY_QUERY_VALUE, true, found, walk);
        status != ERROR_SUCCESS)
        return status;
    const CRegKey& key = *found;
    const std::vector<const CRegKey*>& subkeys = walk->subkeys;
    DWORD maxSubKey = 0;
    for (const CRegKey* sub : subkeys)
        maxSubKey = std::max(maxSubKey, static_cast<DWORD>(sub->name.size()));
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
    CStoreLock lock;
    const CTarget t = Locate(hKey, 0, lpSubKey, ERROR_FILE_NOT_FOUND);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    if (t.key == t.hive->root.get())
        return ERROR_ACCESS_DENIED;    // a root stays
    if (t.key == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (!t.key->subkeys.empty())
        return ERROR_ACCESS_DENIED;
    // Open handles of the key name a key that is gone; until the file holds that, they keep
    // its names, to name it again should the deletion be undone.
    const std::vector<std::string> names = NamesOf(*t.key);
    for (auto& [id, open] : g_handles) {
        if (open.key == t.key) {
            open.key = nullptr;
            open.missing = names;
            open.deletionUnwritten = true;
        }
    }
    t.hive->entries -= 1 + t.key->values.size();
    CRegKey& parent = *t.key->parent;
    parent.subkeys.erase(parent.subkeys.find(Fold(t.key->name)));
    Reshaped(*t.hive);
    return Commit(*t.hive);
}

LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    CStoreLock lock;
    const CTarget t = Locate(hKey, KEY_SET_VALUE);
    if (t.error != ERROR_SUCCESS)
        return t.error;
    CRegKey& key = *t.key;
    const CRegValue* value = FindValue(key, lpValueName);
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    EraseValue(*t.hive, key, value);
    return Commit(*t.hive);
}

LSTATUS AfxReadSettingsText(HKEY hKey, const char* text, std::size_t size)
{
    const int root = RootIndex(hKey);
    if (root < 0 || (text == nullptr && size > 0))
        return ERROR_INVALID_PARAMETER;
    CStoreLock lock;
    const std::string file = RootFile(root);
    const std::string_view view(size > 0 ? text : "", size);
    std::optional<CParseRefusal> early;
    if (size >= kSettingsMaxFileBytes)
        early = CParseRefusal{ESettingsRefusal::FileTooLarge, 0};
    return ReadHive(HiveByPath(root), file, StampOf(file), view, early, false);
}

std::string AfxGetSettingsText(HKEY hKey)
{
    const int root = RootIndex(hKey);
    if (root < 0)
        return {};
    CStoreLock lock;
    return Serialise(HiveOf(root));
}

void AfxBeginSettingsBatch()
{
    CStoreLock lock;
    if (g_batchDepth++ == 0)
        ++g_batchNumber;
}

LSTATUS AfxEndSettingsBatch()
{
    CStoreLock lock;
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
