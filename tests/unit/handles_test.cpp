/*
 * Checks the owning handle wrappers against real GDI objects and a failed file open: release at
 * the end of the scope, transfer on move, and restored selections.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "base/handles.h"

namespace care::test {
namespace {

// Checked at compile time: a copied owner would release the same handle twice.
static_assert(!std::is_copy_constructible_v<KernelHandle>);
static_assert(!std::is_copy_assignable_v<BitmapHandle>);
static_assert(!std::is_copy_constructible_v<WindowDc>);
static_assert(std::is_nothrow_move_constructible_v<RegKey>);

TEST(Handles, OwnerReleasesOnceAndMovesOwnership)
{
    HBITMAP raw = ::CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        BitmapHandle first(raw);
        BitmapHandle second(std::move(first));
        EXPECT_FALSE(first.Valid());
        EXPECT_EQ(second.Get(), raw);
        EXPECT_EQ(::GetObjectType(raw), static_cast<DWORD>(OBJ_BITMAP));
    }
    // GetObjectType returns 0 for a handle that is no longer a live object.
    EXPECT_EQ(::GetObjectType(raw), 0u);  // deleted exactly when its owner went
}

TEST(Handles, SelectedObjectRestoresThePreviousSelection)
{
    MemoryDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    BitmapHandle bitmap(::CreateCompatibleBitmap(dc.Get(), 2, 2));
    HGDIOBJ original = ::GetCurrentObject(dc.Get(), OBJ_BITMAP);
    {
        // The inner scope puts the old bitmap back before the new one is deleted; GDI does not
        // delete a bitmap that is still selected.
        SelectedObject selected(dc.Get(), bitmap.Get());
        EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
}

TEST(Handles, FileHandleTreatsInvalidValueAsEmpty)
{
    // CreateFile reports failure as INVALID_HANDLE_VALUE, not as null.
    KernelHandle missing(::CreateFileA("Z:\\no\\such\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing.Valid());
}

}  // namespace
}  // namespace care::test
