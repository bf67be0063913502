/*
 * Turns a NetMessage into packet bytes and back, keeping no state between calls. Encoding goes
 * through Writer, which counts bytes and notes when the buffer is too small; decoding goes through
 * Reader, which refuses to read past the end. The two switches mirror each other, so a field added
 * to one must be added to the other at the same place. The small validity helpers hold the ranges
 * that both directions share.
 */
#include "net/netprotocol.h"

#include <cstring>

#ifndef VORMS_BUILD_ID
// Builds made without an identifier all carry this same text, so it cannot tell them apart.
#define VORMS_BUILD_ID "unknown"
#endif

namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'R', 'M', 'S'};
// Must stay outside kNetButtonMask (7), since both share one byte.
constexpr std::uint8_t kHasEvent = 0x80;  // in an input byte: an event byte follows

bool Printable(std::uint8_t c) { return c >= 0x20 && c < 0x7f; }

// Callers write without checking each step: a byte that does not fit is dropped and remembered,
// and Finish then gives 0 for the whole message.
class Writer {
public:
    Writer(std::uint8_t* out, std::size_t capacity) : data(out), room(capacity) {}
    void U8(std::uint8_t v) {
        if (used < room)
            data[used] = v;
        else
            overflow = true;
        ++used;
    }
    void U16(std::uint16_t v) {
        // Lowest byte first by shifting, so the result does not depend on the machine's byte
        // order: 0x1234 goes out as 34 12.
        for (int i = 0; i < 2; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::size_t Finish() const { return overflow ? 0 : used; }

private:
    std::uint8_t* data;
    std::size_t room;
    std::size_t used = 0;
    bool overflow = false;
};

// Each read either takes its whole field or returns false and leaves the position where it was.
class Reader {
public:
    Reader(const std::uint8_t* in, std::size_t size) : data(in), left(size) {}
    bool U8(std::uint8_t* v) {
        if (left < 1) return false;
        *v = *data++;
        --left;
        return true;
    }
    bool U16(std::uint16_t* v) {
        std::uint64_t w;
        if (!Bytes(2, &w)) return false;
        *v = static_cast<std::uint16_t>(w);
        return true;
    }
    bool U32(std::uint32_t* v) {
        std::uint64_t w;
        if (!Bytes(4, &w)) return false;
        *v = static_cast<std::uint32_t>(w);
        return true;
    }
    bool U64(std::uint64_t* v) { return Bytes(8, v); }
    bool Done() const { return left == 0; }

private:
    bool Bytes(std::size_t n, std::uint64_t* v) {
        if (left < n) return false;
        std::uint64_t w = 0;
        // Widened before the shift, because a byte promotes only to int and shifting that by 32 or
        // more is undefined.
        for (std::size_t i = 0; i < n; ++i) w |= static_cast<std::uint64_t>(data[i]) << (8 * i);
        data += n;
        left -= n;
        *v = w;
        return true;
    }
    const std::uint8_t* data;
    std::size_t left;
};

// Follows the values of NetRefusal; a new one needs this limit raised, or both encoder and decoder
// turn it down.
bool ValidRefusal(std::uint8_t v) { return v >= 1 && v <= 4; }
bool ValidBye(std::uint8_t v) { return v >= 1 && v <= 3; }

// Needs IdentityValid to have passed: strlen relies on the terminator, and the limit of 40 lets
// the length fit its byte.
void WriteIdentity(Writer& w, const NetMessage& m) {
    w.U16(m.version);
    const std::size_t length = std::strlen(m.buildId);
    w.U8(static_cast<std::uint8_t>(length));
    for (std::size_t i = 0; i < length; ++i) w.U8(static_cast<std::uint8_t>(m.buildId[i]));
}

bool ReadIdentity(Reader& r, NetMessage* m, const char** why) {
    std::uint8_t length = 0;
    if (!r.U16(&m->version) || !r.U8(&length)) return (*why = "short identity"), false;
    // Checked before the loop, which writes into a 41-byte array: a length of 40 still leaves
    // index 40 for the terminator.
    if (length > kNetBuildIdMax) return (*why = "build id too long"), false;
    for (std::uint8_t i = 0; i < length; ++i) {
        std::uint8_t c = 0;
        if (!r.U8(&c)) return (*why = "short build id"), false;
        if (!Printable(c)) return (*why = "build id not printable"), false;
        m->buildId[i] = static_cast<char>(c);
    }
    m->buildId[length] = '\0';
    return true;
}

bool IdentityValid(const NetMessage& m) {
    // Bounded by the array, so a text with no terminator measures 41 and is refused instead of
    // being read past its end.
    const std::size_t length = strnlen(m.buildId, sizeof m.buildId);
    if (length > kNetBuildIdMax) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (!Printable(static_cast<std::uint8_t>(m.buildId[i]))) return false;
    return true;
}

bool InputValid(const NetPassInput& in) {
    return (in.buttons & ~kNetButtonMask) == 0 && static_cast<std::uint8_t>(in.event) < kNetPassEventCount;
}

}  // namespace

// A return of 0 can leave some bytes already written, as the type goes out before the fields are
// checked; the buffer is only meaningful up to the returned length.
std::size_t EncodeNetMessage(const NetMessage& m, std::uint8_t* out, std::size_t capacity) {
    Writer w(out, capacity);
    w.U8(static_cast<std::uint8_t>(m.type));
    switch (m.type) {
        case NetMessageType::Hello:
            for (std::uint8_t b : kMagic) w.U8(b);
            if (!IdentityValid(m)) return 0;
            WriteIdentity(w, m);
            break;
        case NetMessageType::Welcome:
            if (!IdentityValid(m)) return 0;
            WriteIdentity(w, m);
            break;
        case NetMessageType::Refuse:
            if (!IdentityValid(m) || !ValidRefusal(static_cast<std::uint8_t>(m.refusal))) return 0;
            w.U8(static_cast<std::uint8_t>(m.refusal));
            WriteIdentity(w, m);
            break;
        case NetMessageType::Pick:
            if (m.vormType >= kNetVormTypeCount) return 0;
            w.U8(m.vormType);
            w.U8(m.ready ? 1 : 0);
            break;
        case NetMessageType::Start:
            if (m.inputDelay < 1 || m.inputDelay > kNetMaxInputDelay || m.vormTypes[0] >= kNetVormTypeCount ||
                m.vormTypes[1] >= kNetVormTypeCount)
                return 0;
            w.U32(m.seed);
            w.U8(m.inputDelay);
            w.U8(m.vormTypes[0]);
            w.U8(m.vormTypes[1]);
            break;
        case NetMessageType::Inputs:
            // Guards the loop below, which indexes a fixed array of that many inputs.
            if (m.count > kNetMaxInputsPerMessage) return 0;
            w.U32(m.firstPass);
            w.U32(m.ack);
            w.U8(m.count);
            for (int i = 0; i < m.count; ++i) {
                const NetPassInput& in = m.inputs[i];
                if (!InputValid(in)) return 0;
                const bool event = in.event != NetPassEvent::None;
                // A pass without an event costs one byte, one with an event two: turning left is
                // 01, turning left while pausing is 81 01.
                w.U8(static_cast<std::uint8_t>(in.buttons | (event ? kHasEvent : 0)));
                if (event) w.U8(static_cast<std::uint8_t>(in.event));
            }
            break;
        case NetMessageType::Hash:
            w.U32(m.pass);
            w.U64(m.hash);
            break;
        case NetMessageType::Desync: w.U32(m.pass); break;
        case NetMessageType::Bye:
            if (!ValidBye(static_cast<std::uint8_t>(m.reason))) return 0;
            w.U8(static_cast<std::uint8_t>(m.reason));
            break;
        default: return 0;
    }
    return w.Finish();
}

bool DecodeNetMessage(const std::uint8_t* data, std::size_t size, NetMessage* out, const char** why) {
    const char* ignored = nullptr;
    // Gives the code below somewhere to write its reason even when the caller wants none.
    const char** reason = why ? why : &ignored;
    *reason = "";
    if (!data || !out) return (*reason = "nothing to read"), false;
    if (size > kNetMaxMessageSize) return (*reason = "too long"), false;
    Reader r(data, size);
    // Filled locally and copied out only after the last check, so a refused message leaves the
    // caller's record untouched. Fields of other types keep their defaults.
    NetMessage m;
    std::uint8_t type = 0, v = 0;
    if (!r.U8(&type)) return (*reason = "empty"), false;
    switch (static_cast<NetMessageType>(type)) {
        case NetMessageType::Hello:
            for (std::uint8_t b : kMagic)
                if (!r.U8(&v) || v != b) return (*reason = "not a game's hello"), false;
            if (!ReadIdentity(r, &m, reason)) return false;
            break;
        case NetMessageType::Welcome:
            if (!ReadIdentity(r, &m, reason)) return false;
            break;
        case NetMessageType::Refuse:
            if (!r.U8(&v) || !ValidRefusal(v)) return (*reason = "unknown refusal"), false;
            m.refusal = static_cast<NetRefusal>(v);
            if (!ReadIdentity(r, &m, reason)) return false;
            break;
        case NetMessageType::Pick:
            if (!r.U8(&m.vormType) || m.vormType >= kNetVormTypeCount) return (*reason = "unknown Vorm type"), false;
            if (!r.U8(&v) || v > 1) return (*reason = "bad ready flag"), false;
            m.ready = v == 1;
            break;
        case NetMessageType::Start:
            if (!r.U32(&m.seed) || !r.U8(&m.inputDelay)) return (*reason = "short start"), false;
            if (m.inputDelay < 1 || m.inputDelay > kNetMaxInputDelay) return (*reason = "bad input delay"), false;
            for (std::uint8_t& t : m.vormTypes)
                if (!r.U8(&t) || t >= kNetVormTypeCount) return (*reason = "unknown Vorm type"), false;
            break;
        case NetMessageType::Inputs:
            if (!r.U32(&m.firstPass) || !r.U32(&m.ack) || !r.U8(&m.count)) return (*reason = "short inputs"), false;
            if (m.count > kNetMaxInputsPerMessage) return (*reason = "too many inputs"), false;
            // The last pass, firstPass + count - 1, must fit in 32 bits: with 32 inputs the
            // highest first pass is UINT32_MAX - 31. An empty run is exempt, since count - 1 would
            // wrap and refuse every first pass but 0.
            if (m.count > 0 && m.firstPass > UINT32_MAX - (m.count - 1u)) return (*reason = "passes overflow"), false;
            for (int i = 0; i < m.count; ++i) {
                if (!r.U8(&v)) return (*reason = "short inputs"), false;
                // Bits 3 to 6 belong to neither a button nor the event flag, so 08 is refused.
                if (v & ~(kNetButtonMask | kHasEvent)) return (*reason = "unknown button"), false;
                m.inputs[i].buttons = static_cast<std::uint8_t>(v & kNetButtonMask);
                if (v & kHasEvent) {
                    std::uint8_t e = 0;
                    // A flagged event of 0 is refused, so None has one spelling: no flag and no
                    // second byte.
                    if (!r.U8(&e) || e == 0 || e >= kNetPassEventCount) return (*reason = "unknown event"), false;
                    m.inputs[i].event = static_cast<NetPassEvent>(e);
                }
            }
            break;
        case NetMessageType::Hash:
            if (!r.U32(&m.pass) || !r.U64(&m.hash)) return (*reason = "short hash"), false;
            break;
        case NetMessageType::Desync:
            if (!r.U32(&m.pass)) return (*reason = "short desync"), false;
            break;
        case NetMessageType::Bye:
            if (!r.U8(&v) || !ValidBye(v)) return (*reason = "unknown leave reason"), false;
            m.reason = static_cast<NetByeReason>(v);
            break;
        default: return (*reason = "unknown message type"), false;
    }
    // Runs once the type's fields are read, so a valid message with even one extra byte is
    // refused.
    if (!r.Done()) return (*reason = "bytes left over"), false;
    m.type = static_cast<NetMessageType>(type);
    *out = m;
    return true;
}

// Null text gives an empty id. The loop stops at index 40 at the latest, which leaves room for the
// terminator.
void SetNetBuildId(NetMessage* message, const char* text) {
    std::size_t i = 0;
    for (; text && text[i] && i < kNetBuildIdMax; ++i) {
        // Works byte by byte, so a character of two bytes in UTF-8 becomes two question marks.
        const auto c = static_cast<std::uint8_t>(text[i]);
        message->buildId[i] = Printable(c) ? static_cast<char>(c) : '?';
    }
    message->buildId[i] = '\0';
}

const char* NetBuildId() { return VORMS_BUILD_ID; }
