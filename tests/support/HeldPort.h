#pragma once

namespace support {

// A TCP port of 127.0.0.1 held for as long as this lives: bound, never listening. Connecting to it
// is refused, and no other process can bind it meanwhile, except a server that, like PostgreSQL,
// binds with SO_REUSEADDR as this does: so a test cluster can keep its port across a restart, and a
// test has a port where surely nothing answers. port() is 0 when no port could be bound.
class HeldPort {
public:
    // Holds a port the system picks.
    HeldPort();
    // Holds port, when it is free of other holders and listeners.
    explicit HeldPort(int port);
    ~HeldPort();
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    int port() const { return heldPort; }

private:
    void bindPort(int port);

    int socket = -1;
    int heldPort = 0;
};

} // namespace support
