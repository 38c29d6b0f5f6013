/*
 * Turns the words of a driver command into reads of the simulated network's journal or changes to
 * its state. The words are checked at once, and a wrong one throws std::invalid_argument; the
 * change itself goes through Engine::QueueInput, so a malformed command queues nothing. The
 * registered lambdas hold the network and the engine by reference, so both must outlive their use.
 */
#include "adsim/AdCommands.h"


#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/Assert.h"
#include "engine/Engine.h"

namespace kh {

namespace {

using Args = ScriptExtensions::Args;

bool OnOff(const std::string& s, const char* usage) {
    if (s != "on" && s != "off") throw std::invalid_argument(std::string("usage: ") + usage);
    return s == "on";
}

// Words after the command's name, checked against its usage.
void Need(const Args& a, std::size_t n, const char* usage) {
    // The count includes the setting's own word: `ads fill on` gives two, plain `ads` none.
    if (a.size() != n) throw std::invalid_argument(std::string("usage: ") + usage);
}

double Seconds(const std::string& s) {
    if (const auto v = ParseDecimal(s)) return *v;
    throw std::invalid_argument("not a number: " + s);
}

// Every ad operation since the last `ads`, oldest first; when the journal
// overflowed, how many of the oldest were dropped.
void WriteEvents(AdNetwork& ads, QueryAnswer& out) {
    // Taking the events also empties the journal, so a second `ads` straight after finds an empty
    // list.
    const std::vector<AdEvent> events = ads.TakeEvents();
    // The key is written only when something was lost, and the count is held to the largest int so
    // the cast can't turn it negative.
    if (const std::size_t dropped = ads.TakeDropped()) 
        out["dropped"].Int(static_cast<int>(std::min<std::size_t>(dropped, std::numeric_limits<int>::max())));
    out["ads"].Array([&](FieldSink& list) {
        for (const AdEvent& e : events)
            list.Fields([&](QueryAnswer& event) {
                event["op"].String(e.op);
                event["kind"].String(e.kind);
                event["id"].Int(e.id);
                if (!e.unit.empty()) event["unit"].String(e.unit);
                if (e.position) event["position"].String(*e.position);
                if (e.extras)
                    event["extras"].Fields([&](QueryAnswer& extras) {
                        for (auto& [k, v] : *e.extras) extras[k].String(v);
                    });
            });
    });
}

}  // namespace

AdNetwork& SimulatedAds(Engine& engine) {
    auto* sim = dynamic_cast<AdNetwork*>(&engine.Ads());
    KH_ASSERT(sim, "the engine's ads are not the simulated network");
    return *sim;
}

void RegisterAdCommands(ScriptExtensions& driver, Engine& engine) {
    AdNetwork& ads = SimulatedAds(engine);
    driver.AddQueryAndInput(
        "ads [fill on|off | latency S | close]",
        [&ads](const Args& a, QueryAnswer& out) {
            Need(a, 0, "ads");
            WriteEvents(ads, out);
        },
        [&ads, &engine](const Args& a) {
            if (a[0] == "fill") {
                Need(a, 2, "ads fill on|off");
                // Parsed before queueing, so a wrong word fails here; the lambda then carries a
                // plain bool and needs nothing from `a` when it runs.
                bool fill = OnOff(a[1], "ads fill on|off");
                engine.QueueInput([&ads, fill] { ads.SetFill(fill); });
            } else if (a[0] == "latency") {
                Need(a, 2, "ads latency S");
                double s = Seconds(a[1]);
                // SetLatency would quietly raise a negative value to 0, hiding the script's
                // mistake.
                if (s < 0) throw std::invalid_argument("ads latency S needs S >= 0");
                engine.QueueInput([&ads, s] { ads.SetLatency(s); });
            } else if (a[0] == "close") {
                Need(a, 1, "ads close");
                // This looks at the screen as it is now. If the cover has gone when the input
                // runs, CloseShown returns false and changes nothing.
                if (!ads.Screen().cover) throw std::invalid_argument("ads close: no interstitial or video is shown");
                engine.QueueInput([&ads] { ads.CloseShown(); });
            } else {
                throw std::invalid_argument("usage: ads [fill on|off | latency S | close]");
            }
        });
    driver.AddInput("video ready on|off", [&ads, &engine](const Args& a) {
        if (a.size() != 2 || a[0] != "ready") throw std::invalid_argument("usage: video ready on|off");
        bool ready = OnOff(a[1], "video ready on|off");
        engine.QueueInput([&ads, ready] { ads.SetVideoReady(ready); });
    });
}

}  // namespace kh
