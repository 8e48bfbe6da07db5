/*
 * Picks the OpenAL Soft resampler that voices use, from the names the library lists through
 * AL_SOFT_source_resampler, ranked by the sinc order parsed from each name.
 */
#include "framework/audio/openal_resampler.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cstdlib>

namespace {

// The filter order a name such as "11th order Sinc" announces, or 0.
int SincOrder(const std::string& name) {
    const size_t at = name.find(" order Sinc");
    if (at == std::string::npos) return 0;
    // atoi reads the leading digits and stops at the suffix, so "11th order Sinc" gives 11.
    return std::atoi(name.c_str());
}

}  // namespace

int ChooseResampler(const std::vector<std::string>& names) {
    int best = -1, bestOrder = 0;
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k] == "23rd order Sinc") return static_cast<int>(k);
        const int order = SincOrder(names[k]);
        // Strict ">" keeps the first listed among sincs of equal order.
        if (order > bestOrder && names[k].find("fast") == std::string::npos) {
            best = static_cast<int>(k);
            bestOrder = order;
        }
    }
    if (best >= 0) return best;
    // With no usable sinc the last name is chosen; an empty list gives -1.
    return static_cast<int>(names.size()) - 1;
}

int BestResampler() {
    if (!alIsExtensionPresent("AL_SOFT_source_resampler")) return -1;
    using GetStringi = const ALchar*(AL_APIENTRY*)(ALenum, ALsizei);
    auto getStringi = reinterpret_cast<GetStringi>(alGetProcAddress("alGetStringiSOFT"));
    if (!getStringi) return -1;
    std::vector<std::string> names;
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint k = 0; k < count; ++k) {
        const ALchar* name = getStringi(AL_RESAMPLER_NAME_SOFT, k);
        names.push_back(name ? name : "");
    }
    // Clears any error the queries left, so later error checks do not see it.
    alGetError();
    return ChooseResampler(names);
}
