#pragma once
#include <string>

#include "server/ServerConfig.h"

namespace ksrv {

// Writes what the server answers as plain files under cfg.exportDir, so any
// static web server can take over. Returns an error text, empty on success.
std::string exportContent(const ServerConfig& cfg, std::size_t& filesWritten);

}  // namespace ksrv
