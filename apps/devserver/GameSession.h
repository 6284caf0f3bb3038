// GameSession: starting a game-server WebSocket on a connection whose upgrade request was read.
// Only the two network-library translation units of the services include this header.
#pragma once

#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

namespace slg::devserver {

struct DevServerContext;

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;

// The session answers the upgrade and then lives on the server's I/O thread until the connection ends.
void StartGameSession(DevServerContext& context, boost::asio::ip::tcp::socket socket, UpgradeRequest request);
void StartGameSession(DevServerContext& context,
                      boost::beast::ssl_stream<boost::asio::ip::tcp::socket> stream, UpgradeRequest request);

}  // namespace slg::devserver
