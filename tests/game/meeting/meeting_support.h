/*
 * Records the messages an object receives so that tests can count them afterwards. HeardOn finds
 * or adds the recorder, Listen registers a name, and Count reads got, which keeps the order of
 * arrival across names.
 */
#pragma once
// Listens for messages on an object and keeps what arrived, with its first string argument.

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "game/match/my_pv.h"
#include "game/match/transfer_msg.h"

namespace meetingtest {

class Heard : public engine::Component {
public:
    std::vector<std::pair<std::string, std::string>> got;

    void Listen(const std::string& name) {
        RegisterMessage(name, [this, name](const std::any& a) {
            // The argument may come in one of three shapes. Anything else, or an empty
            // MessageArgs, is stored as an empty string, so the arrival still counts.
            std::string arg;
            if (auto* s = std::any_cast<std::string>(&a)) arg = *s;
            if (auto* t = std::any_cast<TransferMsg2>(&a)) arg = t->v1;
            if (auto* m = std::any_cast<MessageArgs>(&a); m && !m->empty())
                if (auto* s = std::get_if<std::string>(&m->front())) arg = *s;
            got.emplace_back(name, arg);
        });
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& g : got) n += g.first == name ? 1 : 0;
        return n;
    }
};

template <class C>
Heard& HeardOn(C& obj) {
    auto* h = obj.template GetComponent<Heard>();
    return h ? *h : obj.template AddComponent<Heard>();
}

}  // namespace meetingtest
