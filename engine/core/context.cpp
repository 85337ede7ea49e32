/*
 * Steps a client through its frame and tracks which client the thread is working for. Tick makes
 * its context current, advances the clock, then interleaves stage hooks with world and scheduler
 * work in a fixed order. Destruction and scene loads come last, after the hooks and callbacks of
 * the frame have run. Code that finds no current context can fall back on ProcessContext.
 */
#include "engine/core/context.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"

namespace vorrel {

namespace {
// One pointer per thread, so making a context current on one thread does not change what another
// sees.
thread_local ClientContext* current = nullptr;
}

ClientContext::ClientContext(std::string n, uint64_t s)
    : name(std::move(n)), seed(s), random(s), world(*this), scenes(*this) {}

ClientContext::~ClientContext() {
    // Callbacks run during destruction must find this context through Current().
    ContextScope scope(*this);
    world.DestroyEverything();
    // Services go in reverse order of creation: later ones may lean on earlier ones.
    while (!services.empty()) {
        ContextService* leaving = services.back().get();
        // The lookup entry is cleared before the service is freed, so FindService gives null
        // rather than a dangling pointer while its destructor runs.
        std::replace(servicesById.begin(), servicesById.end(), leaving, static_cast<ContextService*>(nullptr));
        services.pop_back();
    }
    hooks.clear();
    statics.clear();
}

ClientContext* ClientContext::Current() { return current; }

void ClientContext::Tick(float dt) {
    ContextScope scope(*this);
    // Comes first so that the stages and the scheduler work with this frame's time.
    clock.Advance(dt);
    RunStage(FrameStage::NetworkReceive);
    RunStage(FrameStage::Physics);
    world.RunStarts();
    world.RunUpdates();
    RunStage(FrameStage::AfterUpdate);
    scheduler.RunDue(clock.time, clock.unscaledTime, clock.frameCount);
    world.RunLateUpdates();
    RunStage(FrameStage::LateUpdate);
    RunStage(FrameStage::NetworkSend);
    scheduler.RunEndOfFrame();
    RunStage(FrameStage::EndOfFrame);
    world.FlushDestroyed();
    scenes.PerformPendingLoad();
}

int ClientContext::AddStageHook(FrameStage stage, std::function<void()> fn) {
    hooks.push_back({nextHookId, stage, std::move(fn)});
    return nextHookId++;
}

void ClientContext::RemoveStageHook(int id) {
    // The hook is emptied, not erased, because RunStage may be walking the vector by index. The
    // entry goes when its stage next runs.
    for (auto& h : hooks)
        if (h.id == id) h.fn = nullptr;
}

void ClientContext::RunStage(FrameStage stage) {
    bool removed = false;
    // The size is read again on each pass, so a hook added to this stage by a running hook still
    // runs in the same frame.
    for (size_t i = 0; i < hooks.size(); ++i) {
        if (hooks[i].stage != stage) continue;
        if (!hooks[i].fn) {
            removed = true;
            continue;
        }
        auto fn = hooks[i].fn;  // a hook may add hooks, which moves the vector
        fn();
    }
    if (removed) std::erase_if(hooks, [](const Hook& h) { return !h.fn; });
}

std::unique_ptr<ClientContext::StaticSlot>& ClientContext::Static(int id) {
    // Ids are shared by all contexts, so slots are added when first asked for and start out null.
    // A later resize invalidates the returned reference, but not the slot object it owns.
    if (static_cast<size_t>(id) >= statics.size()) statics.resize(static_cast<size_t>(id) + 1);
    return statics[static_cast<size_t>(id)];
}

void ClientContext::ReportCallbackError(const std::string& what) {
    ClientContext* ctx = Current();
    if (ctx) ++ctx->callbackErrors;
    std::fprintf(stderr, "%s: %s\n", ctx ? ctx->name.c_str() : "process", what.c_str());
    CurrentLog().Write(LogLevel::Error, what);
}

Clock& CurrentClock() {
    ClientContext* ctx = ClientContext::Current();
    return ctx ? ctx->clock : ProcessContext().clock;
}

// Remembering the previous context lets scopes nest; they must end in reverse order on the thread
// that opened them.
ContextScope::ContextScope(ClientContext& ctx) : previous(current) { current = &ctx; }
ContextScope::~ContextScope() { current = previous; }

size_t ClientContext::AllocateServiceId() {
    // Service types get one number for the whole process, and contexts on several threads may ask
    // at once, hence the atomic.
    static std::atomic<size_t> next{0};
    return next++;
}

int AllocateContextStaticId() {
    static int next = 0;
    return next++;
}

ClientContext& ProcessContext() {
    static ClientContext process("process", 0);
    return process;
}

}  // namespace vorrel
