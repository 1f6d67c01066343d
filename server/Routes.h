#pragma once
#include "server/ServerConfig.h"

namespace httplib { class Server; }

namespace ksrv {

// Installs every route, the request log and the error pages on `svr`.
void installRoutes(httplib::Server& svr, const ServerConfig& cfg);

}  // namespace ksrv
