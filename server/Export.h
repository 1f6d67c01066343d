#pragma once
#include <string>

#include "server/ServerConfig.h"
#include "server/SiteTree.h"

namespace ksrv {

// Writes what the server answers as plain files under cfg.exportDir, so any
// static web server can take over: the published tree, then the content
// folder over it (as the live server prefers it), the movies under
// app/kaloa/. Returns an error text, empty on success.
std::string exportContent(const ServerConfig& cfg, const SiteTree& tree, std::size_t& filesWritten);

}  // namespace ksrv
