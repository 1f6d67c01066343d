#pragma once
// What kaloa-server answers: the version document, the movies, the content
// folder, the walkthrough and the forms.
#include <string>
#include <vector>

#include "server/FormStore.h"
#include "server/Http.h"
#include "server/ServerConfig.h"
#include "server/SiteTree.h"

namespace ksrv {

class Site {
public:
    // Builds the published tree; what could not be read is told in `warnings`.
    Site(const ServerConfig& cfg, std::vector<std::string>& warnings);

    HttpResponse handle(const HttpRequest& req);

    const SiteTree& tree() const { return tree_; }

private:
    HttpResponse get(const HttpRequest& req);
    HttpResponse postForm(const HttpRequest& req, const std::string& form);
    HttpResponse notFound(const HttpRequest& req) const;

    ServerConfig cfg_;
    SiteTree tree_;
    FormStore forms_;
};

// The form a path names ("/forms/bug", "/forms/bug/"), or "".
std::string formOfPath(const std::string& path);

}  // namespace ksrv
