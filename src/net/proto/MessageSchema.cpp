// MessageSchema: one reference into each generated file pulls the whole file, and with it the
// registration of all its messages, into the program.
#include "net/proto/MessageSchema.h"

#include "Game.pb.h"
#include "Model.pb.h"

namespace slg::proto {

void LinkMessageSchema() {
    static_cast<void>(Game::CMDMsg::descriptor());
    static_cast<void>(Game::Msg1::descriptor());
}

}  // namespace slg::proto
