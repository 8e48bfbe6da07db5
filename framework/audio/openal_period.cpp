/*
 * Builds an extra OpenAL Soft configuration that asks for a short mixing period, and points
 * ALSOFT_CONF at it as an in-memory file. RequestShortPeriods reads every file OpenAlConfigPaths
 * lists and asks ShortPeriodConfig whether any of them already sets period_size. If none does, it
 * appends the generated [general] lines to the text of the user's own ALSOFT_CONF file. It only
 * changes the environment, so it has an effect only if it runs before the library reads its
 * configuration.
 */
#include "framework/audio/openal_period.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string Trim(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
    return s.substr(from, to - from);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool ConfigSets(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    // Keys that come before any section header count as general, so a file that begins with
    // "period_size=64" matches.
    bool general = true;
    for (std::string line; std::getline(in, line);) {
        // Everything from the first '#' on is dropped; a line without '#' stays whole, because
        // find returns npos and substr then takes the rest.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        if (line[0] == '[') {
            // The section name is compared without case or padding, so "[ General ]" counts; any
            // other section turns matching off until the next header.
            general = Lower(Trim(line.substr(1, line.find(']') - 1))) == "general";
            continue;
        }
        const size_t eq = line.find('=');
        // Only the key is checked, so "period_size =" with no value still counts as set.
        if (general && eq != std::string::npos && Lower(Trim(line.substr(0, eq))) == key) return true;
    }
    return false;
}

std::string ShortPeriodConfig(const std::vector<std::string>& files, int frames, int periods) {
    auto anySets = [&](const char* key) {
        return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return ConfigSets(f, key); });
    };
    // A period set by the user wins, and nothing is added.
    if (anySets("period_size")) return "";
    // The leading newline keeps the header on its own line when the text it follows lacks a final
    // newline. For example, frames 256 and periods 3 give "period_size = 256" and "periods = 3".
    std::string config = "\n[general]\nperiod_size = " + std::to_string(frames) + "\n";
    if (!anySets("periods")) config += "periods = " + std::to_string(periods) + "\n";
    return config;
}

std::vector<std::string> OpenAlConfigPaths() {
    std::vector<std::string> paths = {"/etc/openal/alsoft.conf"};
    std::string dirs = Env("XDG_CONFIG_DIRS");
    // When the variable is unset or empty, the single directory /etc/xdg is used.
    if (dirs.empty()) dirs = "/etc/xdg";
    std::istringstream list(dirs);
    // Empty entries, as from "a::b", are skipped.
    for (std::string dir; std::getline(list, dir, ':');) {
        if (!dir.empty()) paths.push_back(dir + "/alsoft.conf");
    }
    const std::string home = Env("HOME");
    if (!home.empty()) paths.push_back(home + "/.alsoftrc");
    const std::string config = Env("XDG_CONFIG_HOME");
    if (!config.empty()) {
        paths.push_back(config + "/alsoft.conf");
    } else if (!home.empty()) {
        paths.push_back(home + "/.config/alsoft.conf");
    }
    char exe[PATH_MAX];
    // readlink does not add a terminator, so only the n bytes it returns are used.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        const std::string self(exe, static_cast<size_t>(n));
        paths.push_back(self.substr(0, self.rfind('/')) + "/alsoft.conf");
    }
    const std::string own = Env("ALSOFT_CONF");
    if (!own.empty()) paths.push_back(own);
    return paths;
}

bool RequestShortPeriods(int frames, int periods) {
    std::vector<std::string> files;
    // A path that is missing or unreadable yields empty text, which sets nothing.
    for (const std::string& path : OpenAlConfigPaths()) files.push_back(ReadText(path));
    const std::string extra = ShortPeriodConfig(files, frames, periods);
    if (extra.empty()) return false;
    // The library reads $ALSOFT_CONF last; the user's file of that name is kept by
    // taking its text in first. The descriptor stays open for the whole run.
    const std::string text = ReadText(Env("ALSOFT_CONF")) + extra;
    const int fd = memfd_create("alsoft.conf", 0);
    if (fd < 0) return false;
    // A short write would leave a partial configuration, so the request is dropped.
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        close(fd);
        return false;
    }
    // The library opens this path, and it reaches the memory file for as long as fd stays open.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return setenv("ALSOFT_CONF", path.c_str(), 1) == 0;
}
