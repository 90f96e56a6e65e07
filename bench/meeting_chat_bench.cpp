// Cost of one chat line on a receiving client: the word filter over the
// shipped list, and the whole display (filter, bubble, compact bubble).

#include <benchmark/benchmark.h>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/profanity_filter.h"

namespace {

const std::string kLine = "I was doing the pipes in electrical, who the fuck vented near reactor??";

void BM_FilterLine(benchmark::State& state) {
    engine::App app;
    engine::App::Scope s(app);
    // The filter is fetched before the loop, so the timed part is Clean alone and not the lookup.
    const ProfanityFilter& f = ProfanityFilter::Of(app);
    for (auto _ : state) benchmark::DoNotOptimize(f.Clean(kLine));
    // Every pass cleans the same line, so bytes are passes times its length and the report gives a
    // throughput.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_FilterLine);

// Has the signature ChatUI expects of a template, so one function serves as own, others' and
// compact bubble. The returned component belongs to the panel's object under the list, and the
// caller must not delete it.
MsgUI* Bubble(engine::GameObject& list) {
    engine::ui::Image& bg = engine::ui::MakePanel(list, "b", {0.5f, 1}, {0, 0}, {100, 60});
    auto& m = bg.gameObject().AddComponent<MsgUI>();
    m.NickName = &engine::ui::MakeText(bg.gameObject(), "n", "");
    m.Msg = &engine::ui::MakeText(bg.gameObject(), "m", "");
    m.img = &bg;
    bg.gameObject().AddComponent<AutoTextSize>().rect =
        bg.gameObject().GetComponent<engine::ui::RectTransform>();
    return &m;
}

void BM_ShowLine(benchmark::State& state) {
    engine::App app;
    engine::App::Scope s(app);
    engine::ui::Canvas& c = engine::ui::MakeCanvas(app, "c");
    auto& chat = c.gameObject().AddComponent<ChatUI>();
    // Both lists are the canvas object itself, so destroying that one object's children empties
    // them together.
    chat._content = &c.gameObject();
    chat._context2 = &c.gameObject();
    chat.HaveTransMsg = true;
    chat.othersTemplate = chat.ownTemplate = chat.compactTemplate = Bubble;
    int n = 0;
    for (auto _ : state) {
        chat.NewMSg("Mira", kLine);
        if (++n ==
            500) {  // bubbles pile up for a scene's life; start over to keep the list bounded
            state.PauseTiming();
            // Walks a copy of the child list, because destroying objects may change the original
            // during the loop.
            for (engine::GameObject* ch :
                 std::vector<engine::GameObject*>(c.gameObject().children()))
                app.Destroy(*ch);
            // Steps once while the clock is paused, so work left over from the destroys is not
            // charged to the next line.
            app.Step(0.02f);
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ShowLine);

}  // namespace

BENCHMARK_MAIN();
