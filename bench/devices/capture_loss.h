#pragma once
// The capture-loss benchmark of bench_devices (capture_loss.cpp): its settings, read by the
// program's main from --capture_seconds=N and --capture_runs=N, and its registration.
extern int gCaptureSeconds;
extern int gCaptureRuns;
void RegisterCaptureLossBenchmark();
