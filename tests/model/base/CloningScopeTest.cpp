/*
 * Nested cloning scopes share one counter and one list of temporary objects, and the objects
 * registered at either depth live until the outermost scope ends.
 */
#include <gtest/gtest.h>

#include "model/CloningScope.h"
#include "platform/mfc/Object.h"

namespace {

class Counted : public CObject {
 public:
  explicit Counted(int* deaths) : m_deaths(deaths) {}
  // The count lives outside the object, so it can be read after the deletion. Two objects must
  // give exactly 2; deleting the doubly added one twice would spoil that.
  ~Counted() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

TEST(CloningScope, TemporaryObjectsAreHeldOnceAndDeletedByTheOutermostClone) {
  int deaths = 0;
  {
    CCloningScope outer;
    EXPECT_EQ(CCloningScope::GetCloning(), 1);
    auto* font = new Counted(&deaths);
    CCloningScope::AddTempObject(font);
    CCloningScope::AddTempObject(font);  // the same object is listed once
    CCloningScope::AddTempObject(nullptr);
    EXPECT_EQ(CCloningScope::GetTempObjectCount(), 1);
    {
      CCloningScope inner;
      CCloningScope::AddTempObject(new Counted(&deaths));
    }
    EXPECT_EQ(CCloningScope::GetCloning(), 1);
    EXPECT_EQ(deaths, 0);  // the inner clone leaves them alone
    EXPECT_EQ(CCloningScope::GetTempObjectCount(), 2);
  }
  EXPECT_EQ(CCloningScope::GetCloning(), 0);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(CCloningScope::GetTempObjectCount(), 0);
}

}  // namespace
