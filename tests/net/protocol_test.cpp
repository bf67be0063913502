// The messages two games exchange: what the writer writes the reader reads
// back unchanged, and the reader refuses every malformed or out-of-range
// message whole, saying why.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "net/netprotocol.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The buffer starts at the largest size a message may have and shrinks to the length the writer
// returns. A message the writer refuses returns 0, so it comes out as an empty vector, which the
// tests below take as the sign of refusal.
Bytes Encode(const NetMessage& m) {
    Bytes out(kNetMaxMessageSize);
    out.resize(EncodeNetMessage(m, out.data(), out.size()));
    return out;
}

// The build id goes through SetNetBuildId, which cuts and cleans it, so a message from here never
// carries a bad one. A test that needs a bad id must overwrite buildId afterwards.
NetMessage Identity(NetMessageType type, std::uint16_t version, const char* build) {
    NetMessage m;
    m.type = type;
    m.version = version;
    SetNetBuildId(&m, build);
    return m;
}

TEST(NetProtocol, EveryMessageReadsBackAsWritten) {
    std::vector<NetMessage> messages;
    messages.push_back(Identity(NetMessageType::Hello, kNetProtocolVersion, "1.0.0-abcdef012345"));
    messages.push_back(Identity(NetMessageType::Welcome, 7, ""));
    NetMessage refuse = Identity(NetMessageType::Refuse, 2, std::string(kNetBuildIdMax, 'x').c_str());
    refuse.refusal = NetRefusal::InAMatch;
    messages.push_back(refuse);
    NetMessage pick;
    pick.type = NetMessageType::Pick;
    pick.vormType = 2;
    pick.ready = true;
    messages.push_back(pick);
    NetMessage start;
    start.type = NetMessageType::Start;
    start.seed = 0xdeadbeef;
    start.inputDelay = kNetMaxInputDelay;
    start.vormTypes[0] = 1;
    start.vormTypes[1] = 2;
    messages.push_back(start);
    NetMessage inputs;
    inputs.type = NetMessageType::Inputs;
    // 0xffffffe0 + 31 is 0xffffffff, so this start leaves room for 32 passes. A larger
    // kNetMaxInputsPerMessage would need a lower start, as the reader refuses passes beyond the
    // 32-bit range.
    inputs.firstPass = 0xffffffe0u;  // its last pass is the last number
    inputs.ack = 12345;
    inputs.count = kNetMaxInputsPerMessage;
    for (int i = 0; i < inputs.count; ++i) {
        // The mask keeps the button bits legal while i runs on, and the event cycles through its
        // values from 0, so inputs with and without an event byte are mixed in one message.
        inputs.inputs[i].buttons = static_cast<std::uint8_t>(i & kNetButtonMask);
        inputs.inputs[i].event = static_cast<NetPassEvent>(i % kNetPassEventCount);
    }
    messages.push_back(inputs);
    NetMessage hash;
    hash.type = NetMessageType::Hash;
    hash.pass = 90;
    hash.hash = 0x0123456789abcdefull;
    messages.push_back(hash);
    NetMessage desync;
    desync.type = NetMessageType::Desync;
    desync.pass = 600;
    messages.push_back(desync);
    NetMessage bye;
    bye.type = NetMessageType::Bye;
    bye.reason = NetByeReason::WindowClosed;
    messages.push_back(bye);

    for (const NetMessage& m : messages) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(m.type)));
        const Bytes bytes = Encode(m);
        ASSERT_FALSE(bytes.empty());
        ASSERT_LE(bytes.size(), kNetMaxMessageSize);
        NetMessage back;
        const char* why = nullptr;
        ASSERT_TRUE(DecodeNetMessage(bytes.data(), bytes.size(), &back, &why)) << why;
        // Encoding the decoded message again compares everything the writer puts on the wire,
        // whatever the type. A field that writer and reader both left out would go unnoticed,
        // hence the direct comparison of the inputs message after the loop.
        EXPECT_EQ(Encode(back), bytes);
        EXPECT_EQ(back.type, m.type);
    }
    // The fields themselves, for the richest message.
    const Bytes bytes = Encode(inputs);
    NetMessage back;
    ASSERT_TRUE(DecodeNetMessage(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.firstPass, inputs.firstPass);
    EXPECT_EQ(back.ack, inputs.ack);
    ASSERT_EQ(back.count, inputs.count);
    for (int i = 0; i < inputs.count; ++i) EXPECT_EQ(back.inputs[i], inputs.inputs[i]) << "pass " << i;
}

// Little-endian bytes from a list of (value, width) fields.
struct Field {
    std::uint64_t value;
    int width;
};
// Lowest byte first, whatever the machine's own byte order: {1, 2} gives 01 00, and {0xfffffffe,
// 4} gives fe ff ff ff.
Bytes Make(std::initializer_list<Field> fields) {
    Bytes out;
    for (const Field& f : fields)
        for (int i = 0; i < f.width; ++i) out.push_back(static_cast<std::uint8_t>(f.value >> (8 * i)));
    return out;
}
// Appends the characters alone, without a length. The caller puts the length byte in `head`, which
// lets a case state a length that doesn't match its text, such as 5 before "abc".
Bytes Text(Bytes head, const std::string& text) {
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

struct Refused {
    const char* what;
    Bytes bytes;
};

TEST(NetProtocol, TheReaderRefusesWhatIsNotAWholeWellFormedMessage) {
    // A hello up to its version: type, four mark bytes, two-byte version. The cases add the build
    // id's length byte and text.
    const Bytes hello = Make({{1, 1}, {'V', 1}, {'R', 1}, {'M', 1}, {'S', 1}, {1, 2}});
    // The first byte is the type, 1 to 9 being known. In an inputs message the type is followed by
    // a four-byte first pass, a four-byte acknowledgement and a count, then one byte per pass. The
    // high bit 0x80 of that byte announces an event byte after it: 0x81, 0 is button bit 1 with
    // event 0, which is refused. A new case should be valid apart from its named fault, since the
    // loop checks that a reason is given but not which.
    const Refused cases[] = {
        {"nothing", {}},
        {"an unknown type", Make({{0, 1}})},
        {"a type past the last", Make({{10, 1}})},
        {"a hello without the game's mark",
         Text(Make({{1, 1}, {'V', 1}, {'R', 1}, {'M', 1}, {'X', 1}, {1, 2}, {2, 1}}), "ab")},
        {"a build id longer than allowed",
         Text(Text(hello, std::string(1, char(kNetBuildIdMax + 1))), std::string(kNetBuildIdMax + 1, 'a'))},
        {"a build id cut short", Text(Text(hello, std::string(1, char(5))), "abc")},
        {"a build id with a control character", Text(Text(hello, std::string(1, char(2))), "a\n")},
        {"an unknown refusal", Text(Make({{3, 1}, {9, 1}, {1, 2}, {1, 1}}), "a")},
        {"refusal zero", Text(Make({{3, 1}, {0, 1}, {1, 2}, {1, 1}}), "a")},
        {"a Vorm type past the game's", Make({{4, 1}, {kVormTypeCount, 1}, {1, 1}})},
        {"a ready flag that is not 0 or 1", Make({{4, 1}, {1, 1}, {2, 1}})},
        {"an input delay of 0", Make({{5, 1}, {7, 4}, {0, 1}, {0, 1}, {1, 1}})},
        {"an input delay past the limit", Make({{5, 1}, {7, 4}, {kNetMaxInputDelay + 1, 1}, {0, 1}, {1, 1}})},
        {"an unknown Vorm type in a start", Make({{5, 1}, {7, 4}, {4, 1}, {0, 1}, {200, 1}})},
        {"a Vorm type past the game's in a start", Make({{5, 1}, {7, 4}, {4, 1}, {kVormTypeCount, 1}, {0, 1}})},
        {"more inputs than a message may carry", Make({{6, 1}, {0, 4}, {0, 4}, {kNetMaxInputsPerMessage + 1, 1}})},
        {"fewer inputs than counted", Make({{6, 1}, {0, 4}, {0, 4}, {3, 1}, {1, 1}, {2, 1}})},
        {"an unknown button", Make({{6, 1}, {0, 4}, {0, 4}, {1, 1}, {0x08, 1}})},
        {"an event mark with no event", Make({{6, 1}, {0, 4}, {0, 4}, {1, 1}, {0x80, 1}})},
        {"an event of value 0", Make({{6, 1}, {0, 4}, {0, 4}, {1, 1}, {0x81, 1}, {0, 1}})},
        {"an unknown event", Make({{6, 1}, {0, 4}, {0, 4}, {1, 1}, {0x80, 1}, {kNetPassEventCount, 1}})},
        {"passes past the last number", Make({{6, 1}, {0xffffffff, 4}, {0, 4}, {2, 1}, {0, 1}, {0, 1}})},
        {"a short hash", Make({{7, 1}, {30, 4}, {1, 4}})},
        {"a short desync", Make({{8, 1}, {30, 2}})},
        {"an unknown leave reason", Make({{9, 1}, {0, 1}})},
        {"a byte left over", Make({{9, 1}, {1, 1}, {0, 1}})},
        {"a message longer than any", Bytes(kNetMaxMessageSize + 1, 6)},
    };
    for (const Refused& c : cases) {
        NetMessage out;
        // Known values set beforehand show whether a refused message left anything behind: pass
        // must still be 4242 afterwards.
        out.type = NetMessageType::Hash;
        out.pass = 4242;
        const char* why = nullptr;
        EXPECT_FALSE(DecodeNetMessage(c.bytes.data(), c.bytes.size(), &out, &why)) << c.what;
        EXPECT_TRUE(why && *why) << c.what << ": no reason given";
        EXPECT_EQ(out.pass, 4242u) << c.what << ": the output was touched";
    }
    // The edges that are allowed; every type the game has goes over the wire.
    const Bytes allowed[] = {
        Make({{4, 1}, {kVormTypeCount - 1, 1}, {1, 1}}),
        Make({{5, 1}, {7, 4}, {4, 1}, {0, 1}, {kVormTypeCount - 1, 1}}),
        Text(Text(hello, std::string(1, char(kNetBuildIdMax))), std::string(kNetBuildIdMax, '~')),
        Make({{6, 1}, {0xfffffffe, 4}, {0, 4}, {2, 1}, {0, 1}, {0x87, 1}, {6, 1}}),
        Make({{6, 1}, {0, 4}, {0, 4}, {0, 1}}),
    };
    // The inputs edge starts at 0xfffffffe with two passes, so it ends exactly on 0xffffffff. Its
    // second pass, 0x87, is all three buttons plus the event mark, followed by event 6. An inputs
    // message with a count of 0 is legal too.
    for (const Bytes& bytes : allowed) {
        NetMessage out;
        const char* why = nullptr;
        EXPECT_TRUE(DecodeNetMessage(bytes.data(), bytes.size(), &out, &why)) << why;
    }
}

TEST(NetProtocol, TheWriterRefusesFieldsTheReaderWouldRefuse) {
    NetMessage pick;
    pick.type = NetMessageType::Pick;
    pick.vormType = kNetVormTypeCount;
    NetMessage start;
    start.type = NetMessageType::Start;
    start.inputDelay = 0;
    NetMessage inputs;
    inputs.type = NetMessageType::Inputs;
    inputs.count = 1;
    inputs.inputs[0].buttons = 0x10;
    // Copied from the bad-button message, so the button is cleared to leave the count as the only
    // fault.
    NetMessage tooMany = inputs;
    tooMany.inputs[0].buttons = 0;
    tooMany.count = kNetMaxInputsPerMessage + 1;
    NetMessage hello = Identity(NetMessageType::Hello, 1, "ok");
    // Written straight into the array, because SetNetBuildId would have replaced the control
    // character.
    hello.buildId[0] = '\x01';
    for (const NetMessage& m : {pick, start, inputs, tooMany, hello})
        EXPECT_TRUE(Encode(m).empty()) << "type " << static_cast<int>(m.type);

    // Too small a buffer: nothing written past it, and 0 returned.
    NetMessage ok;
    ok.type = NetMessageType::Hash;
    // One byte more than the writer is told of, as a guard. The type and the four-byte pass fill
    // the five bytes offered, leaving no room for the hash.
    std::uint8_t small[6];
    std::memset(small, 0xaa, sizeof small);
    EXPECT_EQ(EncodeNetMessage(ok, small, 5), 0u);
    EXPECT_EQ(small[5], 0xaa);
}

TEST(NetProtocol, BuildIdsAreCutAndCleanedToWhatTheReaderTakes) {
    NetMessage m;
    m.type = NetMessageType::Hello;
    SetNetBuildId(&m, (std::string(kNetBuildIdMax + 10, 'b') + "tail").c_str());
    EXPECT_EQ(std::strlen(m.buildId), kNetBuildIdMax);
    // Cleaning works byte by byte: the tab becomes one question mark, and the two UTF-8 bytes of
    // the accented letter become two.
    SetNetBuildId(&m, "a\tb\xc3\xa9");
    EXPECT_STREQ(m.buildId, "a?b??");
    EXPECT_FALSE(Encode(m).empty());
    // This build's own identifier can always be sent.
    SetNetBuildId(&m, NetBuildId());
    // Equality means the setter had nothing to cut or replace, so NetBuildId() must stay within
    // kNetBuildIdMax and use only characters the reader takes.
    EXPECT_STREQ(m.buildId, NetBuildId());
}

}  // namespace
