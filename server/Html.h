#pragma once
// The few pieces every generated page shares.
#include <string>
#include <string_view>

namespace ksrv {

// &, <, >, " and ' as entities: safe in text and in quoted attributes.
std::string htmlEscape(std::string_view text);

// Escaped, with the content's line-break marks ("¥" and newlines) as <br>.
std::string htmlText(std::string_view text);

// A whole document: phone-friendly viewport, the shared style sheet, no script.
std::string htmlPage(std::string_view lang, std::string_view title, std::string_view bodyHtml);

}  // namespace ksrv
