// SilentListener: listen(0) and fill the accept queue with connections that are never accepted; the
// kernel then drops further handshakes instead of refusing them.
#include "support/SilentListener.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace slg::test {

SilentListener::SilentListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("SilentListener: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // A queue of length 0 still holds one finished handshake; a few more attempts make sure it is full.
    for (int i = 0; i < 3; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers_.push_back(filler);
    }
    ::usleep(20'000);
}

SilentListener::~SilentListener() {
    for (int filler : fillers_) ::close(filler);
    if (listener_ >= 0) ::close(listener_);
}

}  // namespace slg::test
