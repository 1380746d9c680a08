// An object held jointly by an owner and its users ends with the last of
// them, and never while it holds itself to read.
#include <gtest/gtest.h>

#include <vector>

#include "model/JointlyHeld.h"
#include "platform/mfc/Exceptions.h"

namespace {

struct Owner {};
struct User : CObject {};

class Held : public CObject, public CJointlyHeld<Held, Owner> {
 public:
  explicit Held(bool* ended) : m_ended(ended) {}
  ~Held() override { *m_ended = true; }
  using CJointlyHeld::ChangeOwner;
  using CJointlyHeld::JoinUser;
  using CJointlyHeld::LeaveUser;
  // Lets go of owner and users while `depth` read holds are taken; whether
  // it outlived them. Throws as the hold does when it would overflow.
  bool LetGoWhileReading(int depth) {
    if (depth == 0) return ChangeOwner(nullptr);
    ReadHold hold(*this);
    return LetGoWhileReading(depth - 1);
  }

 private:
  bool* m_ended;
};

TEST(JointlyHeld, TheLastHolderEndsIt) {
  struct Case {
    const char* name;
    bool ownerLast;
  };
  const Case cases[] = {{"the owner lets go last", true}, {"a user lets go last", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool ended = false;
    Owner owner;
    User user;
    auto* held = new Held(&ended);
    held->ChangeOwner(&owner);
    held->JoinUser(&user);
    if (c.ownerLast) {
      EXPECT_TRUE(held->LeaveUser(&user));
      EXPECT_FALSE(ended);
      EXPECT_FALSE(held->ChangeOwner(nullptr));
    } else {
      EXPECT_TRUE(held->ChangeOwner(nullptr));
      EXPECT_FALSE(ended);
      EXPECT_FALSE(held->LeaveUser(&user));
    }
    EXPECT_TRUE(ended);
  }
}

// A hold past the count's range is refused before it is taken: the holds
// taken before it still keep the object, and it is ended by its own code
// afterwards, not in the middle of a read.
TEST(JointlyHeld, ReadHoldsKeepItAndRefuseToOverflow) {
  bool ended = false;
  auto* held = new Held(&ended);
  Owner owner;
  held->ChangeOwner(&owner);
  EXPECT_TRUE(held->LetGoWhileReading(3));  // the holds kept it
  EXPECT_FALSE(ended);
  held->ChangeOwner(&owner);
  EXPECT_THROW(held->LetGoWhileReading(300), CInvalidArgException);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(held->ChangeOwner(nullptr));
  EXPECT_TRUE(ended);
}

}  // namespace
