/*
 * Builds the HTML of the feedback pages: the form, the thanks, the reply to an empty message and
 * the list of received messages. The two forms share one layout and differ only in a table row
 * that names their texts; the language picks the PageTexts object those are read from. Each
 * function assembles a body, escaping the values it inserts, and hands it to htmlPage() for the
 * frame.
 */
#include "server/FormPages.h"

#include "server/Html.h"
#include "server/PageTexts.h"

namespace ksrv {

namespace {

// The texts are pointers to members, so one row serves every language: `t.*k.title` reads the
// field that k.title names from the chosen PageTexts.
struct FormKind {
    const char* name;
    const char* PageTexts::*title;
    const char* PageTexts::*prompt;
};

// The name is also the last part of the form's address. The first row doubles as the fallback in
// kindOf().
constexpr FormKind kForms[] = {
    {"bug", &PageTexts::bugTitle, &PageTexts::bugPrompt},
    {"request", &PageTexts::requestTitle, &PageTexts::requestPrompt},
};

// An unknown name yields the bug form instead of an error; callers that must tell the difference
// use isFormName().
const FormKind& kindOf(const std::string& form) {
    for (const FormKind& k : kForms)
        if (form == k.name) return k;
    return kForms[0];
}

}  // namespace

bool isFormName(const std::string& name) {
    for (const FormKind& k : kForms)
        if (name == k.name) return true;
    return false;
}

std::string formPage(const std::string& form, const std::string& version, const std::string& lang) {
    const FormKind& k = kindOf(form);
    const PageTexts& t = pageTexts(lang);
    // An unrecognised language is sent back as an empty value and not as the text that came in.
    const std::string code = isLanguageCode(lang) ? lang : "";
    std::string body = "<h1>" + htmlEscape(t.*k.title) + "</h1>\n";
    // The action uses the name from the table, not the argument, so an unknown form posts to
    // /forms/bug.
    body += "<form method=\"post\" action=\"/forms/" + std::string(k.name) + "\">\n";
    body += "<label>" + htmlEscape(t.*k.prompt) + "<textarea name=\"text\" required maxlength=\"8000\"></textarea></label>\n";
    body += "<label>" + htmlEscape(t.contact) + "<input name=\"contact\" maxlength=\"200\"></label>\n";
    body += "<input type=\"hidden\" name=\"version\" value=\"" + htmlEscape(version) + "\">\n";
    body += "<input type=\"hidden\" name=\"lang\" value=\"" + htmlEscape(code) + "\">\n";
    // Without a version the visible line is dropped, though the hidden field is still sent, empty.
    if (!version.empty()) body += "<p class=\"meta\">" + htmlEscape(t.version) + ": " + htmlEscape(version) + "</p>\n";
    body += "<button type=\"submit\">" + htmlEscape(t.send) + "</button>\n</form>";
    // The title is passed unescaped because htmlPage() escapes it; doing it here as well would
    // show "&amp;" in the title bar. The body gets no such treatment there.
    return htmlPage(t.htmlLang, t.*k.title, body);
}

std::string thanksPage(const std::string& lang) {
    const PageTexts& t = pageTexts(lang);
    return htmlPage(t.htmlLang, t.thanksTitle,
                    "<h1>" + htmlEscape(t.thanksTitle) + "</h1>\n<p>" + htmlEscape(t.thanksText) + "</p>");
}

std::string emptyMessagePage(const std::string& form, const std::string& lang) {
    const PageTexts& t = pageTexts(lang);
    const FormKind& k = kindOf(form);
    // The page links back to the form for another try. With form "bug" and an unrecognised
    // language, the link is /forms/bug/?lang=en.
    return htmlPage(t.htmlLang, t.*k.title,
                    "<h1>" + htmlEscape(t.*k.title) + "</h1>\n<p>" + htmlEscape(t.emptyText) + "</p>\n<p><a href=\"/forms/" +
                        k.name + "/?lang=" + htmlEscape(isLanguageCode(lang) ? lang : "en") + "\">" +
                        htmlEscape(t.*k.title) + "</a></p>");
}

std::string adminPage(const std::vector<FormMessage>& messages) {
    std::string body = "<h1>Messages (" + std::to_string(messages.size()) + ")</h1>\n";
    body += "<table class=\"inbox\">\n<tr><th>#</th><th>form</th><th>received</th><th>version</th><th>lang</th>"
            "<th>contact</th><th>from</th><th>message</th></tr>\n";
    for (const FormMessage& m : messages) {
        body += "<tr><td>" + std::to_string(m.id) + "</td>";
        // The order of these pointers must match the header row above. Rows keep the order of
        // `messages`.
        for (const std::string* v : {&m.form, &m.received, &m.version, &m.lang, &m.contact, &m.peer})
            body += "<td>" + htmlEscape(*v) + "</td>";
        body += "<td class=\"text\">" + htmlEscape(m.text) + "</td></tr>\n";
    }
    body += "</table>";
    return htmlPage("en", "Kaloa Beach - messages", body);
}

}  // namespace ksrv
