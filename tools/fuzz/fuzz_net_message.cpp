// Fuzz target: the reader of the messages two games send each other. Every
// byte comes from the network. A message it takes must be whole and canonical:
// written back, it gives the very same bytes; anything else is refused.
#include <stdint.h>
#include <string.h>

#include "net/netprotocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NetMessage message;
    const char* why = nullptr;
    if (!DecodeNetMessage(data, size, &message, &why)) {
        if (!why || !*why) __builtin_trap();  // every refusal says why
        return 0;
    }
    uint8_t again[kNetMaxMessageSize];
    const size_t written = EncodeNetMessage(message, again, sizeof again);
    if (written != size || memcmp(again, data, size) != 0) __builtin_trap();
    return 0;
}
