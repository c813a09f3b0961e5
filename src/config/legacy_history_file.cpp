/*
 * Pulls the address-history strings out of a streamed component image. readLegacyHistoryItems
 * finds the signature, hands the rest to a Reader, reads an optional flags byte and the class and
 * component names, then walks the property list. Values of "Items.Strings" are collected and every
 * other property is skipped through Reader::value. Reader keeps a position and an ok flag that
 * only ever goes false; after a short read, later reads return zeros or empty views, so one check
 * at the end decides the result.
 */
#include "config/legacy_history_file.h"

#include <cstdint>

#include "common/encoding.h"

namespace corvane {
namespace {

// Value tags of the component stream.
enum Tag : unsigned char {
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
    vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
    vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
    vaUTF8String = 20, vaDouble = 21,
};

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= b_.size(); }

    unsigned char byte() {
        // Reading past the end fails and yields 0, which also ends every loop that waits for a 0
        // terminator.
        if (pos_ >= b_.size()) return fail(), 0;
        return static_cast<unsigned char>(b_[pos_++]);
    }
    std::uint32_t dword() {
        std::uint32_t v = 0;
        // Little-endian: the bytes 10 00 00 00 give 16.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    std::string_view bytes(size_t n) {
        // Written as n > size - pos so the sum cannot wrap; pos never passes the size, so the
        // subtraction cannot underflow.
        if (n > b_.size() - pos_) return fail(), std::string_view{};
        auto v = b_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    // A one-byte length followed by that many bytes; a length of 0 gives an empty string.
    std::string shortString() { return std::string(bytes(byte())); }
    unsigned char peek() const { return pos_ < b_.size() ? static_cast<unsigned char>(b_[pos_]) : 0; }

    // A string value, or nullopt after skipping a value of another kind.
    std::optional<std::string> value(int depth = 0) {
        // Nesting of lists and collections stops at 32 levels, so a deeply nested stream fails
        // instead of recursing without bound.
        if (depth > 32) return fail(), std::nullopt;
        unsigned char tag = byte();
        switch (tag) {
            // Byte-length and 32-bit-length strings are converted from CP932; the UTF-8 kind is
            // copied as is.
            case vaString: return cp932ToUtf8(bytes(byte()));
            case vaLString: return cp932ToUtf8(bytes(dword()));
            case vaUTF8String: return std::string(bytes(dword()));
            case vaWString: {
                std::uint32_t n = dword();
                // The count is in 16-bit units; a count above the whole buffer fails before it is
                // doubled into a byte length.
                if (n > b_.size()) return fail(), std::nullopt;
                return toUtf8(bytes(size_t{n} * 2), "UTF-16LE");
            }
            case vaNull: case vaFalse: case vaTrue: case vaNil: return std::nullopt;
            case vaInt8: bytes(1); return std::nullopt;
            case vaInt16: bytes(2); return std::nullopt;
            case vaInt32: case vaSingle: bytes(4); return std::nullopt;
            case vaInt64: case vaCurrency: case vaDate: case vaDouble: bytes(8); return std::nullopt;
            case vaExtended: bytes(10); return std::nullopt;
            case vaIdent: shortString(); return std::nullopt;
            case vaBinary: bytes(dword()); return std::nullopt;
            case vaSet:
                // A set is a run of short-string names ended by an empty one.
                while (ok_ && !shortString().empty()) {}
                return std::nullopt;
            // Values run until a vaNull tag, which the byte() after the loop consumes; at the end
            // of the data peek() returns 0, so the loop stops and that byte() fails.
            case vaList:
                while (ok_ && peek() != vaNull) value(depth + 1);
                byte();
                return std::nullopt;
            // Each item may start with an integer order value and then has its own property list;
            // vaNull ends the collection.
            case vaCollection:
                while (ok_ && peek() != vaNull) {
                    if (peek() >= vaInt8 && peek() <= vaInt32) value(depth + 1);
                    skipProperties(depth + 1);
                }
                byte();
                return std::nullopt;
            default: return fail(), std::nullopt;
        }
    }

    // A vaList tag, then name and value pairs until a 0 byte, which is consumed.
    void skipProperties(int depth) {
        if (byte() != vaList) return fail();
        while (ok_ && peek() != 0) {
            shortString();
            value(depth);
        }
        byte();
    }

private:
    void fail() { ok_ = false; }
    std::string_view b_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

// Gives an empty vector when there is no Items.Strings property or its list is empty; nullopt when
// the signature is missing or any read fails.
std::optional<std::vector<std::string>> readLegacyHistoryItems(std::string_view bytes) {
    // A resource file wraps the stream in a header; the signature marks its start.
    size_t start = bytes.find("TPF0");
    if (start == std::string_view::npos) return std::nullopt;
    Reader r(bytes.substr(start + 4));
    // A byte with all four high bits set is read as flags rather than as the class name's length.
    if ((r.peek() & 0xF0) == 0xF0) {
        unsigned char flags = r.byte();
        if (flags & 0x02) r.value();  // position among inherited children
    }
    r.shortString();  // class name
    r.shortString();  // component name
    std::vector<std::string> items;
    // The top component's properties end at a 0 byte; nothing after it is read.
    while (r.ok() && !r.atEnd() && r.peek() != 0) {
        std::string name = r.shortString();
        if (name == "Items.Strings") {
            // Entries are kept in order and values of other kinds are skipped; for example tag 6,
            // length 3, then the bytes abc adds "abc".
            if (r.byte() != vaList) return std::nullopt;
            while (r.ok() && r.peek() != vaNull) {
                auto v = r.value();
                if (v) items.push_back(*v);
            }
            r.byte();
        } else {
            r.value();
        }
    }
    if (!r.ok()) return std::nullopt;
    return items;
}

}  // namespace corvane
