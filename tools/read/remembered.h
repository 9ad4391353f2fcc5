// Answers found so far, by the exact key they were found for: an image with
// few colours (art, a palette image, a flat drawing) asks the same few
// questions for every pixel, and a remembered answer is the one the search
// would give again. A slot holds the last key that fell in it.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

template <typename Key, typename Answer>
class Remembered {
 public:
  // The answer for `key`, in the slot its `hash` picks; `find` searches for
  // it when the slot holds another key's.
  template <typename Find>
  Answer answer(const Key& key, std::uint32_t hash, Find find) {
    Slot& slot = slots_[hash % slots_.size()];
    if (!slot.used || slot.key != key) slot = {key, true, find()};
    return slot.answer;
  }

 private:
  struct Slot {
    Key key{};
    bool used = false;
    Answer answer{};
  };
  std::vector<Slot> slots_ = std::vector<Slot>(4096);
};

}  // namespace tools
