/*
 * Checks, against a real SDL video subsystem, how the host's input context and window relate.
 * InitializeHost makes host.input the current input, holding the window handle and a loader.
 * ShutdownHost clears both and the current pointer. The window carries the back-buffer size as
 * window data only while the graphics are alive.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/host.h"
#include "vell/window_data.h"

namespace brelt::test {
namespace {

TEST(HostInputContext, HoldsTheWindowAndLoaderUntilShutdown) {
    // SDL video must be up before any host window is made. The inner scope destroys the Host
    // before SDL_Quit runs.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        HostConfig config;
        config.width = 160;
        config.height = 120;
        Host host;
        ASSERT_TRUE(InitializeHost(host, config));
        ASSERT_EQ(CurrentInput(), &host.input);
        EXPECT_EQ(host.input.GetWindow(), host.window.GetHandle());
        EXPECT_NE(host.input.GetLoader(), nullptr);
        ShutdownHost(host);
        EXPECT_EQ(CurrentInput(), nullptr);
        EXPECT_EQ(host.input.GetWindow(), nullptr);
        EXPECT_EQ(host.input.GetLoader(), nullptr);
    }
    SDL_Quit();
}

// The mouse scales the cursor by this when the window is resized or full screen.
TEST(HostInputContext, TheWindowCarriesTheBackBufferSizeWhileTheGraphicsLive) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        HostConfig config;
        config.width = 320;
        config.height = 200;
        Host host;
        ASSERT_TRUE(InitializeHost(host, config));
        SDL_Window* window = host.window.GetHandle();
        // The size is read from the window data, not from the window itself, so 320 x 200 is the
        // configured back-buffer size.
        const vell::Size2D<int32_t> size = vell::DecodeBackBufferSize(SDL_GetWindowData(window, vell::kBackBufferSizeWindowData));
        EXPECT_EQ(size.width, 320);
        EXPECT_EQ(size.height, 200);
        // Shutting down the graphics alone must already detach the data; the later ShutdownHost is
        // not what removes it.
        host.graphics.Shutdown();
        EXPECT_EQ(SDL_GetWindowData(window, vell::kBackBufferSizeWindowData), nullptr);
        ShutdownHost(host);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace brelt::test
