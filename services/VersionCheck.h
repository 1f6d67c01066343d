#pragma once
#include <string>
#include <vector>

// The start-up version check, without the scene around it, so every rule is testable.

struct VersionNumber {
    int major = 0, minor = 0, patch = 0;
};

// Splits at the first and second dot; each piece counts by its leading decimal digits
// (surrounding blanks and a sign allowed), a piece without digits as 0.
VersionNumber parseVersionNumber(const std::string& text);

enum class VersionVerdict { Current, Outdated };

// Same major: current when the app's minor is greater, or the minors match and the app's
// patch is at least the server's. Different majors rank by the major alone: a server
// with a newer major makes the app outdated, one with an older major leaves it current
// (a server still announcing an old line must not lock players out).
VersionVerdict compareVersions(const std::string& app, const std::string& server);

// The "version" texts of the version document, one per top-level element that has a
// "version" child with a number in it, in document order. Empty when the body is not well-formed XML or no
// top-level element has that child: the caller treats that as a failed check.
std::vector<std::string> versionsInDocument(const std::string& body);
