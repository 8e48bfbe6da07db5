// The live device's mixing period. OpenAL Soft (1.19) takes the period only from
// its configuration files, so short periods are asked for with a configuration of
// our own that the library reads after the user's files. It names only what those
// files leave unset: a period the user configured always wins.
#pragma once

#include <string>
#include <vector>

// True when the text of one configuration file sets key in its general section
// (before any section header, or under "[general]").
bool ConfigSets(const std::string& text, const std::string& key);

// The configuration lines that ask for periods of the given frames and count,
// given the texts of the configuration files the library reads; empty when one of
// them sets the period size already. A period count set there is kept.
std::string ShortPeriodConfig(const std::vector<std::string>& files, int frames, int periods);

// The configuration files OpenAL Soft reads, in its order: the system files, the
// user's, the one beside the program and $ALSOFT_CONF.
std::vector<std::string> OpenAlConfigPaths();

// Before the first call into OpenAL: adds the short-period configuration (merged
// with the user's $ALSOFT_CONF, and held in memory, not written to disk) unless
// the user's configuration sets the period. True when it was added.
bool RequestShortPeriods(int frames, int periods);
