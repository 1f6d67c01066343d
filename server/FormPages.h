#pragma once
// The bug-report and requests forms, the page after sending, the admin list.
#include <string>
#include <vector>

#include "server/FormStore.h"

namespace ksrv {

// "bug" and "request"; anything else is not a form.
bool isFormName(const std::string& name);

// The form with the game's version and language filled in (both come from
// the query the game opens it with, and go back hidden with the message).
std::string formPage(const std::string& form, const std::string& version, const std::string& lang);
std::string thanksPage(const std::string& lang);
std::string emptyMessagePage(const std::string& form, const std::string& lang);
std::string adminPage(const std::vector<FormMessage>& messages);

}  // namespace ksrv
