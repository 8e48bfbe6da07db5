// Where the program's resources (images, font, waveforms) are: the data folder
// beside a program in its build folder, or share/quadtracker beside the bin/ an
// installed program is in. Both are found from the program's own location, so
// the working folder does not matter.
#pragma once

#include <string>
#include <vector>

// The folder holding the running program ("" when it cannot be told).
std::string ProgramFolder();

// The folders a program in programFolder looks for its resources in, in order.
std::vector<std::string> ResourceCandidates(const std::string& programFolder);

// The first candidate that holds the resources, as an absolute path; "" when none
// does.
std::string FindResources(const std::string& programFolder);
