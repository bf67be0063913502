#pragma once
// Helpers of the network tests: endpoints on 127.0.0.1 only, and a loop that
// runs them until something happens or a few seconds have passed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "net/netconnection.h"

namespace nettest {

constexpr std::uint32_t kLoopback = 0x7f000001u;  // 127.0.0.1

inline PlatNetAddress Loopback(std::uint16_t port) { return PlatNetAddress{kLoopback, port}; }

// Calls `step` about every millisecond until it returns true or `seconds`
// have passed; true when it did.
inline bool Until(double seconds, const std::function<bool()>& step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Options of a host that listens on 127.0.0.1 only, with short limits.
inline NetConnectionOptions Quick() {
    NetConnectionOptions o;
    o.loopbackOnly = true;
    o.connectTimeoutMs = 1000;
    o.peerTimeoutMs = 1000;
    o.handshakeTimeoutMs = 1000;
    return o;
}

// A UDP port on 127.0.0.1 that was free a moment ago.
inline std::uint16_t FreePort() {
    auto probe = PlatNetEndpoint::Host(0, 1, true, nullptr);
    return probe ? probe->Port() : 0;
}

}  // namespace nettest
