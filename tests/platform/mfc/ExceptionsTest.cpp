/*
 * Checks the exception classes from both ends: the throw helpers must raise the right type with
 * its cause and details, and the text must be readable through what and GetErrorMessage. The tests
 * catch by base class as well as by exact type, since callers may rely on either.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "platform/mfc/Exceptions.h"

namespace {

TEST(ExceptionsTest, MessagesNameTheCauseTheFileAndTheDetail) {
  try {
    AfxThrowFileException(CFileException::fileNotFound, ENOENT, "/tmp/x.QSSCH");
  } catch (const CException& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("/tmp/x.QSSCH"), std::string::npos) << text;
    EXPECT_NE(text.find("could not be located"), std::string::npos) << text;
    EXPECT_NE(text.find(std::strerror(ENOENT)), std::string::npos) << text;
    // The object is caught as the base class; the cast shows that the full file exception arrived
    // with its cause and system error.
    const auto* fe = dynamic_cast<const CFileException*>(&e);
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(fe->m_lOsError, ENOENT);
  }
  try {
    AfxThrowArchiveException(CArchiveException::badSchema, "CSheet");
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    const std::string text = e.what();
    EXPECT_NE(text.find("different version"), std::string::npos) << text;
    EXPECT_NE(text.find("CSheet"), std::string::npos) << text;
  }
}

TEST(ExceptionsTest, EveryCauseHasItsOwnText) {
  std::set<std::string> archiveTexts, fileTexts;
  for (int c = CArchiveException::none; c <= CArchiveException::badSchema; ++c)
    archiveTexts.insert(CArchiveException(static_cast<CArchiveException::Cause>(c)).what());
  for (int c = CFileException::none; c <= CFileException::endOfFile; ++c)
    fileTexts.insert(CFileException(static_cast<CFileException::Cause>(c)).what());
  // The sets drop duplicates, so 8 and 15 are reached only if no two causes between the first and
  // the last share a text.
  EXPECT_EQ(archiveTexts.size(), 8u);
  EXPECT_EQ(fileTexts.size(), 15u);
  EXPECT_EQ(archiveTexts.count(""), 0u);
}

TEST(ExceptionsTest, GetErrorMessageTruncatesSafely) {
  const CMemoryException e;
  char buf[8];
  // Filling the buffer first shows that the terminator is really written: 8 bytes hold the 7
  // characters "Out of " and a zero.
  std::memset(buf, 'z', sizeof buf);
  UINT help = 99;
  EXPECT_TRUE(e.GetErrorMessage(buf, sizeof buf, &help));
  EXPECT_STREQ(buf, "Out of ");
  EXPECT_EQ(help, 0u);
  // A size of zero leaves no room even for the terminator, so it is refused like a null buffer.
  EXPECT_FALSE(e.GetErrorMessage(buf, 0));
  EXPECT_FALSE(e.GetErrorMessage(nullptr, 8));
  const CUserException quiet;
  // A user exception carries no text: the call fails but still empties the buffer, so old content
  // is not mistaken for a message.
  EXPECT_FALSE(quiet.GetErrorMessage(buf, sizeof buf));
  EXPECT_STREQ(buf, "");
}

TEST(ExceptionsTest, ThrowHelpersThrowTheirTypes) {
  EXPECT_THROW(AfxThrowMemoryException(), CMemoryException);
  EXPECT_THROW(AfxThrowUserException(), CUserException);
  EXPECT_THROW(AfxThrowNotSupportedException(), CNotSupportedException);
  // Naming a base class here proves the inheritance: handlers for CException or std::exception
  // receive these too.
  EXPECT_THROW(AfxThrowArchiveException(CArchiveException::endOfFile), CException);
  EXPECT_THROW(AfxThrowFileException(CFileException::diskFull), std::exception);
}

}  // namespace
