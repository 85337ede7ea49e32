/*
 * Exercises the event table of EventCenter, which keeps one chain of handlers with one signature
 * for an event id, together with the two singleton helpers. Most handlers append a word to a
 * shared list, so comparing that list after a broadcast checks both which handlers ran and their
 * order. The table belongs to the current client context: the fixture makes one current, and two
 * tests enter another in an inner scope. Adding the first handler creates an id's entry, and
 * removing the last one erases it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "game/common/event_center.h"
#include "game/common/singleton.h"

using namespace Kavolune::Client::Game::Common;
using vorrel::ClientContext;
using vorrel::ContextScope;

namespace {

// Call record shared by the free functions, member functions and lambdas below. As a namespace
// variable it outlives a single test, which is why SetUp clears it.
std::vector<std::string> calls;

void Plain() { calls.push_back("plain"); }
void PlainInt(int v) { calls.push_back("plain " + std::to_string(v)); }

struct Listener {
    std::string name;
    void Hear() { calls.push_back(name); }
    void HearInt(int v) { calls.push_back(name + " " + std::to_string(v)); }
    bool Answer(int v) const { return v > 0; }
};

class EventCenterTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    ClientContext ctx{"events", 3};
    ContextScope scope{ctx};
    const EGameEvent chooseSkin = EGameEvent::eGameEvent_ChooseSkinUIItem;
    const EGameEvent language = EGameEvent::eGameEvent_ChangeLanguage;
};

// Gives the text of an exception of type E or a type derived from it. Any other exception is not
// caught here and fails the test, and an action that raises nothing gives a text that matches none
// of the expected messages.
template <class E, class F>
std::string MessageOf(F&& action) {
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST_F(EventCenterTest, ListenersRunInOrderOfAddingAndTheSameHandlerTwiceRunsTwice) {
    Listener a{"a"}, b{"b"};
    // The handler of a is added first and last. Both entries are kept, so one broadcast of 4 calls
    // it in first and in fourth place.
    EventCenter::AddListener(chooseSkin, Callback<int>(&a, &Listener::HearInt));
    EventCenter::AddListener(chooseSkin, Callback<int>(&PlainInt));
    EventCenter::AddListener(chooseSkin, Callback<int>(&b, &Listener::HearInt));
    EventCenter::AddListener(chooseSkin, Callback<int>(&a, &Listener::HearInt));
    EventCenter::Broadcast(chooseSkin, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a 4", "plain 4", "b 4", "a 4"}));
}

TEST_F(EventCenterTest, RemovalFindsTheListenerByIdentityAndTakesItsLastOccurrence) {
    Listener a{"a"}, b{"b"};
    // Kept in a variable so that the later removal can pass the same handler. A member handler, by
    // contrast, can be made anew from its object and function and still matches.
    auto lambda = Callback<>([] { calls.push_back("lambda"); });
    EventCenter::AddListener(language, Callback<>(&a, &Listener::Hear));
    EventCenter::AddListener(language, lambda);
    EventCenter::AddListener(language, Callback<>(&b, &Listener::Hear));
    EventCenter::AddListener(language, Callback<>(&a, &Listener::Hear));
    // The chain is a, lambda, b, a. The last match goes and the first one stays, which leaves a,
    // lambda, b.
    EventCenter::RemoveListener(language, Callback<>(&a, &Listener::Hear));
    EventCenter::RemoveListener(language, Callback<>([] {}));  // never added: changes nothing
    EventCenter::Broadcast(language);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "lambda", "b"}));

    calls.clear();
    EventCenter::RemoveListener(language, lambda);
    EventCenter::Broadcast(language);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventCenterTest, RemovingTheLastListenerForgetsTheId) {
    EventCenter::AddListener(language, Callback<>(&Plain));
    EventCenter::RemoveListener(language, Callback<>(&Plain));
    // The entry itself must go, not just its handler: a broadcast to an unknown id is silent,
    // while one to an id with an empty chain raises.
    EXPECT_FALSE(EventCenter::mEventTable->contains(language));
    EventCenter::Broadcast(language);
    EXPECT_TRUE(calls.empty());
    // Unlike a broadcast, a removal for an unknown id raises.
    EXPECT_EQ(MessageOf<EventCenter::ListenerException>(
                  [&] { EventCenter::RemoveListener(language, Callback<>(&Plain)); }),
              "Attempting to remove listener for type \"eGameEvent_ChangeLanguage\" but Messenger doesn't know "
              "about this event type.");
}

TEST_F(EventCenterTest, SignatureMismatchesRaiseWithTheirMessages) {
    // One id takes an int and the other takes nothing, so each case below meets a chain of the
    // wrong signature.
    EventCenter::AddListener(chooseSkin, Callback<int>(&PlainInt));
    EventCenter::AddListener(language, Callback<>(&Plain));
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> listenerCases = {
        {[&] { EventCenter::AddListener(language, Callback<int>(&PlainInt)); },
         "Attempting to add listener with inconsistent signature for event type eGameEvent_ChangeLanguage. Current "
         "listeners have type Callback and listener being added has type Callback<int>"},
        {[&] { EventCenter::RemoveListener(chooseSkin, Callback<>(&Plain)); },
         "Attempting to remove listener with inconsistent signature for event type eGameEvent_ChooseSkinUIItem. "
         "Current listeners have type Callback<int> and listener being removed has type Callback"},
    };
    for (const auto& c : listenerCases) EXPECT_EQ(MessageOf<EventCenter::ListenerException>(c.action), c.message);

    EXPECT_EQ(MessageOf<EventCenter::BroadcastException>([&] { EventCenter::Broadcast(chooseSkin); }),
              "Broadcasting message \"eGameEvent_ChooseSkinUIItem\" but listeners have a different signature than "
              "the broadcaster.");
    EXPECT_EQ(MessageOf<EventCenter::BroadcastException>([&] { EventCenter::Broadcast(language, std::string("x")); }),
              "Broadcasting message \"eGameEvent_ChangeLanguage\" but listeners have a different signature than the "
              "broadcaster.");
    // Both chains must still hold just their first handler, so a mismatch has to be found before
    // the table is touched or a handler called.
    EventCenter::Broadcast(chooseSkin, 2);
    EventCenter::Broadcast(language);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain 2", "plain"})) << "the failed calls changed nothing";
}

TEST_F(EventCenterTest, AnEmptyHandlerLeavesAnIdWithoutListeners) {
    // An empty callback still creates the entry, but the chain in it stays null. This differs from
    // an unknown id: a broadcast raises here, where it would pass in silence without the entry.
    EventCenter::AddListener(language, Callback<>());
    ASSERT_TRUE(EventCenter::mEventTable->contains(language));
    EXPECT_EQ(MessageOf<EventCenter::ListenerException>([&] { EventCenter::RemoveListener(language, Callback<>()); }),
              "Attempting to remove listener with for event type \"eGameEvent_ChangeLanguage\" but current listener "
              "is null.");
    EXPECT_THROW(EventCenter::Broadcast(language), EventCenter::BroadcastException);
}

TEST_F(EventCenterTest, ReturningListenersGiveTheLastResultAndTheDefaultWithoutListeners) {
    const auto id = EGameEvent::eGameEvent_OnCoinChange;
    EXPECT_EQ(EventCenter::BroadcastReturnValue<int>(id, 3), 0);
    Listener a{"a"};
    EventCenter::AddListenerOutValue(id, CallbackReturnValue<int, int>([](int v) { return v * 2; }));
    EventCenter::AddListenerOutValue(id, CallbackReturnValue<int, int>([](int v) { return v + 100; }));
    // For 3 the first handler gives 6 and the second 103. The results are not combined; the last
    // one is returned.
    EXPECT_EQ(EventCenter::BroadcastReturnValue<int>(id, 3), 103);
    // The return type is part of the signature, so asking a chain of int results for a bool raises
    // although the argument fits.
    EXPECT_THROW(EventCenter::BroadcastReturnValue<bool>(id, 3), EventCenter::BroadcastException);

    const auto other = EGameEvent::eGameEvent_UnlockNewItem;
    // The callback type names the argument first and the result last, while BroadcastReturnValue
    // names the result first.
    auto answer = CallbackReturnValue<int, bool>(&a, &Listener::Answer);
    EventCenter::AddListenerOutValue(other, answer);
    EXPECT_TRUE(EventCenter::BroadcastReturnValue<bool>(other, 1));
    EventCenter::RemoveListenerOutValue(other, answer);
    EXPECT_FALSE(EventCenter::mEventTable->contains(other));
}

TEST_F(EventCenterTest, AListenerThatRemovesItselfDoesNotStopTheOthers) {
    // Declared before it is assigned, because the lambda captures it by reference and passes it to
    // RemoveListener as its own identity.
    Callback<> self;
    self = Callback<>([&] {
        calls.push_back("self");
        EventCenter::RemoveListener(language, self);
    });
    EventCenter::AddListener(language, self);
    EventCenter::AddListener(language, Callback<>(&Plain));
    // This first broadcast records self and then plain, although self has left the table in
    // between, so a change to the chain must not disturb the run under way. The second broadcast
    // finds plain alone.
    EventCenter::Broadcast(language);
    EventCenter::Broadcast(language);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "plain", "plain"}));
}

TEST_F(EventCenterTest, AListenersExceptionStopsTheRestAndReachesTheBroadcaster) {
    // The throwing handler is added first, so an empty call record shows that the run ended there
    // and Plain was not reached.
    EventCenter::AddListener(language, Callback<>([] { throw std::runtime_error("listener failed"); }));
    EventCenter::AddListener(language, Callback<>(&Plain));
    EXPECT_THROW(EventCenter::Broadcast(language), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventCenterTest, CleanupKeepsOnlyPermanentIds) {
    EventCenter::AddListener(language, Callback<>(&Plain));
    EventCenter::AddListener(chooseSkin, Callback<int>(&PlainInt));
    EventCenter::AddListener(EGameEvent::eGameEvent_RewardVideoSuccess, Callback<>(&Plain));
    // The mark belongs to the id, not to its handlers, and protects it from Cleanup only:
    // RemoveAllListener below still erases the entry.
    EventCenter::MarkAsPermanent(chooseSkin);
    EventCenter::Cleanup();
    ASSERT_EQ(EventCenter::mEventTable->size(), 1u);
    EXPECT_TRUE(EventCenter::mEventTable->contains(chooseSkin));
    EventCenter::RemoveAllListener(chooseSkin);
    EventCenter::RemoveAllListener(language);  // unknown id: silent
    EXPECT_TRUE(EventCenter::mEventTable->empty());
}

TEST_F(EventCenterTest, SendEventBroadcastsTheEventObjectUnderItsId) {
    CEvent seen;
    // The handler copies the event out so that it can be examined after the broadcast.
    EventCenter::AddListener(EGameEvent::eGameEvent_ShowResult, Callback<CEvent>([&](CEvent e) { seen = e; }));
    CEvent evt(EGameEvent::eGameEvent_ShowResult);
    evt.AddParam("win", true);
    // The second value under the same key replaces the first, so the count stays 1 and "win" ends
    // as false.
    evt.AddParam("win", false);
    EventCenter::SendEvent(evt);
    EXPECT_EQ(seen.GetEventId(), EGameEvent::eGameEvent_ShowResult);
    EXPECT_EQ(seen.GetParamCount(), 1);
    EXPECT_FALSE(std::any_cast<bool>(seen.GetParam("win")));
    EXPECT_FALSE(seen.GetParam("missing").has_value());
    EXPECT_FALSE(seen.HasParam("missing"));
    // A default event carries a real id, so sending one without choosing an id would reach the
    // listeners of eGameEvent_RewardVideoSuccess.
    EXPECT_EQ(CEvent().GetEventId(), EGameEvent::eGameEvent_RewardVideoSuccess);
}

TEST_F(EventCenterTest, TheTablePrintsOneLinePerId) {
    // Both flags are set before the table is printed, so that its lines can be read back from
    // captured.
    ctx.log.enabled = true;
    ctx.log.capture = true;
    EventCenter::AddListener(chooseSkin, Callback<int>(&PlainInt));
    EventCenter::PrEGameEventEventTable();
    ASSERT_EQ(ctx.log.captured.size(), 3u);
    EXPECT_EQ(ctx.log.captured[0].text, "\t\t\t=== MESSENGER PrEGameEventEventTable ===");
    EXPECT_EQ(ctx.log.captured[1].text, "\t\t\teGameEvent_ChooseSkinUIItem\t\tCallback<int>");
    EXPECT_EQ(ctx.log.captured[2].text, "\n");
}

struct Item : vorrel::Component {
    void Hear() { calls.push_back("item"); }
};

TEST_F(EventCenterTest, ADestroyedComponentIsNotCalled) {
    auto* item = vorrel::CreateObject("item")->Add<Item>();
    EventCenter::AddListener(language, Callback<>(item, &Item::Hear));
    // RemoveListener is not called: the handler is still registered when its component is gone,
    // and the broadcast must neither run it nor raise.
    vorrel::Destroy(&item->gameObject());
    ctx.Tick(0.1f);
    EventCenter::Broadcast(language);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventCenterTest, EachClientHasItsOwnTable) {
    EventCenter::AddListener(language, Callback<>(&Plain));
    ClientContext other("other", 4);
    {
        // Inside this scope the same static calls reach the other client's table, which is empty,
        // so the broadcast runs nothing. When the scope ends the first context is current again,
        // and plain is recorded once, not twice.
        ContextScope otherScope(other);
        EventCenter::Broadcast(language);
        EXPECT_TRUE(EventCenter::mEventTable->empty());
    }
    EventCenter::Broadcast(language);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain"}));
}

struct Counter {
    int value = 0;
};

TEST_F(EventCenterTest, SingletonIsCreatedOncePerClientAlsoFromSeveralThreads) {
    Counter* mine = Singleton<Counter>::Instance();
    // A value other than the default 0 marks this client's instance, so the last check shows that
    // the other client got one of its own.
    mine->value = 7;
    EXPECT_EQ(Singleton<Counter>::Instance(), mine);

    ClientContext other("other", 4);
    // Sized before the threads start. Each thread writes its own element and the vector does not
    // grow, so the writes need no lock.
    std::vector<Counter*> seen(8);
    {
        ContextScope otherScope(other);
        Singleton<Counter>::Instance();  // the slot exists before the threads race for the instance
    }
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Each thread enters the other client's context itself, since the scope opened above
            // has already ended.
            ContextScope threadScope(other);
            seen[i] = Singleton<Counter>::Instance();
        });
    // All threads are joined before seen is read and before the context they use goes out of
    // scope.
    for (auto& t : threads) t.join();
    for (Counter* c : seen) EXPECT_EQ(c, seen[0]);
    EXPECT_NE(seen[0], mine);
    EXPECT_EQ(seen[0]->value, 0);
}

struct Audio : BehaviourSingleton<Audio> {};

TEST_F(EventCenterTest, BehaviourSingletonCreatesOneKeptObjectAndASecondCopyRemovesItself) {
    Audio* audio = Audio::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->gameObject().KeptAcrossLoads());
    EXPECT_EQ(Audio::Instance(), audio);

    vorrel::GameObject* second = vorrel::CreateObject("second");
    second->Add<Audio>();
    // The copy is added while the first is alive. After a tick its whole object is gone, not just
    // the component, and Instance still gives the first.
    ctx.Tick(0.1f);
    EXPECT_EQ(vorrel::FindByName("second"), nullptr);
    EXPECT_EQ(Audio::Instance(), audio);

    // With the kept object destroyed, Instance must make another and not hand out the dead one.
    // Comparing addresses would prove nothing, as the memory may be reused, so the check asks
    // whether the new one is alive.
    vorrel::Destroy(&audio->gameObject());
    ctx.Tick(0.1f);
    Audio* fresh = Audio::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
}

}  // namespace
