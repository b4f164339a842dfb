/*
 * Connects coroutines to the task that runs them. Awaiting a child routine passes the task down
 * and starts the child at once; when the child ends, control returns to its caller. Awaiting a
 * time or condition stores in the task what to wait for and which routine, the leaf, to resume.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TimeState.h"

namespace engine {
namespace {

RoutineTask* Suspend(Routine::Handle h, RoutineWait wait) {
    RoutineTask* task = h.promise().task;
    // A routine without a task has nowhere to record its wait, so callers must handle null.
    if (!task) return nullptr;
    task->leaf = h;
    task->wait = wait;
    task->waitFrame = Time::frameCount();
    return task;
}

}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    // A stopped task (a routine threw) does not go back to its callers.
    if (p.continuation && !(p.task && p.task->stopped)) {
        // The leaf moves back up before the caller resumes, so the task does not keep pointing at
        // the ended child.
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    // Reached by the outermost routine, and also by a stopped one, whose callers are never
    // resumed.
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends (with its callers); the frame loop goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Exception("Routine failed");
    }
    // Set before the final suspend, where FinalAwaiter reads it.
    if (task) task->stopped = true;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    if (cp.task) cp.task->leaf = child;
    // Returning the handle resumes the child directly, so long chains of awaits do not deepen the
    // stack.
    return child;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, RoutineWait::NextFrame); }

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    // Notes whether the wait began within the end-of-frame stage itself, which waitFrame alone
    // cannot tell.
    if (RoutineTask* t = Suspend(h, RoutineWait::EndOfFrame)) t->waitedAtEndOfFrame = TimeState::Get().inEndOfFrame;
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    // The deadline is in scaled ticks, while SecondsRealtime uses the real-time clock; the two
    // must not be compared.
    if (RoutineTask* t = Suspend(h, RoutineWait::Seconds)) t->deadline = Time::scaledTicks() + Time::ToTicks(seconds);
}

void SecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineTask* t = Suspend(h, RoutineWait::SecondsRealtime))
        t->deadline = Time::realtimeTicks() + Time::ToTicks(seconds);
}

void Until::await_suspend(Routine::Handle h) {
    if (RoutineTask* t = Suspend(h, RoutineWait::Until)) t->until = std::move(predicate);
}

}  // namespace engine
