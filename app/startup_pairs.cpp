#include "app/startup_pairs.h"

#include <utility>

#include "app/display_adapter_choice.h"
#include "platform/text/number_parse.h"

void ProcessStartupPropertyPairs(StartupOptions* options, StartupErrorLogControl& errorLog) {
    std::vector<StartupPropertyPair> kept;
    kept.reserve(options->propertyPairs.size());
    for (StartupPropertyPair& pair : options->propertyPairs) {
        if (pair.key == u"mixeradapter") {
            options->chosenAdapterLuid = FindNamedDisplayAdapter(pair.value);
            pair.value.Format(u"%I64d", options->chosenAdapterLuid);
        } else if (pair.key == u"global:logoutput") {
            options->logging = 1;
            errorLog.SetLogOutputFile(pair.value);
            continue;
        } else if (pair.key == u"global:logenable") {
            const bool on = ParseLong(pair.value.str(), 10) != 0;
            if (on) {
                options->logging = 1;
            }
            errorLog.SetDebugOutput(on);
            continue;
        }
        kept.push_back(std::move(pair));
    }
    options->propertyPairs = std::move(kept);
}
