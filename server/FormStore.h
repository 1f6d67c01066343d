#pragma once
// Messages sent with the web forms, kept in one SQLite file in the server's
// data directory.
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace ksrv {

struct FormMessage {
    long long id = 0;
    std::string form;      // "bug" or "request"
    std::string received;  // UTC, ISO 8601
    std::string version, lang, contact, text, peer;
};

class FormStore {
public:
    explicit FormStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~FormStore();
    FormStore(const FormStore&) = delete;
    FormStore& operator=(const FormStore&) = delete;

    // Stores one message; an error text when it could not be written.
    std::string add(const FormMessage& m);
    // Every message, newest first.
    std::vector<FormMessage> all(std::string& error);

    std::filesystem::path file() const { return folder_ / "forms.db"; }

private:
    std::string open();
    std::filesystem::path folder_;
    sqlite3* db_ = nullptr;
};

}  // namespace ksrv
