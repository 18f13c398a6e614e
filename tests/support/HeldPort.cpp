/*
 * Binds a loopback TCP socket without listening and keeps it open until destruction, so the port
 * stays taken.
 */
#include "tests/support/HeldPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace support {

HeldPort::HeldPort()
{
    bindPort(0);
}

HeldPort::HeldPort(int port)
{
    bindPort(port);
}

HeldPort::~HeldPort()
{
    if (socket >= 0)
        ::close(socket);
}

void HeldPort::bindPort(int port)
{
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return;
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then reads back the number it gave.
    address.sin_port = htons(static_cast<unsigned short>(port));
    socklen_t size = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(socket);
        // Back to -1 so that the destructor does not close it twice; heldPort stays 0.
        socket = -1;
        return;
    }
    heldPort = ntohs(address.sin_port);
}

} // namespace support
