#pragma once

#include <cstdint>

#include "model/SmallObList.h"
#include "platform/mfc/Arrays.h"

// Lifetime of an object that one owner and a list of users hold together:
// whichever of them lets go last deletes it. Self is the CObject-derived
// class that mixes this in; the users are not owned.
template <class Self, class Owner>
class CJointlyHeld {
 public:
  Owner* GetOwner() const { return m_pOwner; }
  INT_PTR GetUserCount() const { return m_users.GetSize(); }
  CObject* GetUser(INT_PTR i) const { return m_users[i]; }
  BOOL IsUser(const CObject* user) const {
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i)
      if (m_users[i] == user) return TRUE;
    return FALSE;
  }
  // Drops the owner, deleting nothing (see ForgetUsersIf).
  void ForgetOwner() { m_pOwner = nullptr; }
  // Takes out every user `drop` names, deleting nothing (the caller decides
  // what becomes of an object left with no one): for mending what a damaged
  // stream linked on one side only. The number taken out.
  template <class Drop>
  int ForgetUsersIf(Drop drop) {
    int dropped = 0;
    for (INT_PTR i = m_users.GetSize() - 1; i >= 0; --i)
      if (drop(m_users[i])) {
        m_users.RemoveAt(i);
        ++dropped;
      }
    return dropped;
  }

 protected:
  CJointlyHeld() = default;
  ~CJointlyHeld() = default;

  // Appends the user unless it is listed already.
  void JoinUser(CObject* user) {
    if (!IsUser(user)) m_users.Add(user);
  }
  // Takes every occurrence out. Answers FALSE when the object was the last
  // thing held and has been deleted: the caller must not touch it again.
  bool LeaveUser(const CObject* user) {
    for (INT_PTR i = m_users.GetSize() - 1; i >= 0; --i)
      if (m_users[i] == user) m_users.RemoveAt(i);
    return KeepOrDelete();
  }
  // A new owner, or null when the owner lets go; the same deletion rule.
  bool ChangeOwner(Owner* owner) {
    m_pOwner = owner;
    return KeepOrDelete();
  }

  // Keeps the object while it reads its users: one that fails half read
  // and leaves it must not end it (the archive does, or its owner).
  class ReadHold {
   public:
    explicit ReadHold(CJointlyHeld& held) : m_held(held) {
      // An object holds itself while it reads: never more than a few deep.
      if (m_held.m_nReadHolds == UINT8_MAX)
        vl_detail::ThrowBadArgument("too many read holds on one object");
      ++m_held.m_nReadHolds;
    }
    ~ReadHold() { --m_held.m_nReadHolds; }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

   private:
    CJointlyHeld& m_held;
  };

  Owner* m_pOwner = nullptr;
  // Mostly one or two.
  SmallObList<2> m_users;

 private:
  // One byte: the holder's own members fill the rest of its word.
  std::uint8_t m_nReadHolds = 0;
  bool KeepOrDelete() {
    if (m_pOwner != nullptr || !m_users.IsEmpty() || m_nReadHolds > 0) return true;
    delete static_cast<Self*>(this);
    return false;
  }
};
