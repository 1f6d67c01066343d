#pragma once

// The desktop's side of the bridge's full-screen video: each request to play puts an
// engine video player over the screen being shown, and removing takes it away again.
void installBridgeVideo();
