// Puts a test's listener ahead of the add-on's own subscribers of its event, so that it hears
// a command before the tool that takes it.
#pragma once

#include <vector>

#include "runtime/addon.h"
#include "runtime/publisher.h"
#include "runtime/subscriber.h"

namespace testing_support {

// Subscribes listener first among the subscribers of its spec while it lives.
class SubscribedFirst {
 public:
  explicit SubscribedFirst(lunvik::Subscriber& listener) : listener_(listener) {
    lunvik::Addon* addon = lunvik::theAddon();
    std::vector<lunvik::Subscriber*> others;
    const lunvik::EventSpec spec = listener.spec();
    if (lunvik::SubscriptionList* list = addon->subscriptions())
      list->walkAll([&](lunvik::Subscriber& s) {
        if (s.spec() == spec) others.push_back(&s);
        return true;
      });
    for (lunvik::Subscriber* s : others) addon->unsubscribe(s);
    addon->subscribe(&listener);
    for (lunvik::Subscriber* s : others) addon->subscribe(s);
  }
  ~SubscribedFirst() { lunvik::theAddon()->unsubscribe(&listener_); }
  SubscribedFirst(const SubscribedFirst&) = delete;
  SubscribedFirst& operator=(const SubscribedFirst&) = delete;

 private:
  lunvik::Subscriber& listener_;
};

}  // namespace testing_support
