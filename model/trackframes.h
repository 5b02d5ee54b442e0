#pragma once
// TTrackFrames: the frames of a walkway recording as the walkway results read them.
//
// The walkway results never change a frame; they only ask for centres of pressure, maxima,
// column tests and footprint zones. A real walkway recording answers from its TSampleList
// (TSampleListFrames); the virtual walkway of a treadmill trial answers from frames that only
// keep the columns their cells can reach (TVirtualWalkway, model/resrunning.h), so that its
// memory stays linear in the trial length. Every answer is the one the full frame would give.
#include "model/geometry.h"
#include "model/respression.h"
#include "model/samplelist.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Size and pitch shared by all frames of a recording (those of frame 0).
struct TFrameGeometry {
    int NbrCptX = 0, NbrCptY = 0;
    float DimCptX = 0, DimCptY = 0;
};

// What a footprint's results read of its frames, worked out with them (ComputeZoneTurnedScan).
struct TTurnedZoneScan {
    // TSampleList::Scan(TFrameScan::MaxImage | TFrameScan::Centre | TFrameScan::MaxCell) of the
    // turned frames.
    TFrameScan Turned;
    // CalculeCdp(k, Zone) of each frame k of the zone, in walkway cells.
    std::vector<TPointF> ZoneCdp;
    // The load of each turned frame above threshold LoadFilter; empty when not worked out.
    std::vector<TFrameLoad> Loads;
    std::uint8_t LoadFilter = 0;
    // Where the turned frames' cells are put (null: memory of their own); the frames share it.
    std::shared_ptr<TCellBlocks> Memory;
};

class TTrackFrames {
public:
    virtual ~TTrackFrames() = default;

    virtual int FrameCount() const = 0;
    virtual std::uint16_t FrameRate() const = 0;
    // Geometry of frame 0; throws ListIndexError for a recording without frames.
    virtual TFrameGeometry Geometry() const = 0;

    // TSample::CalculeCdp / CalculeMax of frame k over Zone (a rectangle inside the image).
    virtual TPointF CalculeCdp(int k, const TRect& Zone) const = 0;
    virtual TPointF CalculeMax(int k, const TRect& Zone) const = 0;
    // TSample::CheckCol of frame k: a cell of column col, rows startrow .. endrow, strictly
    // above CurFilter; false for a column outside the image.
    virtual bool CheckCol(int k, int col, int startrow, int endrow) const = 0;
    // CheckCol of any column col0 .. col1 (none when col1 < col0).
    virtual bool CheckCols(int k, int col0, int col1, int startrow, int endrow) const {
        for (int c = col0; c <= col1; ++c)
            if (CheckCol(k, c, startrow, endrow)) return true;
        return false;
    }
    // TSampleList::ComputeZone of the recording.
    virtual std::unique_ptr<TSampleList> ComputeZone(const TRect& Zone, int startImg, int endImg) const = 0;
    // ComputeZone's frames each turned a quarter turn left (TSample::Rotate(false)).
    virtual std::unique_ptr<TSampleList> ComputeZoneTurned(const TRect& Zone, int startImg,
                                                           int endImg) const {
        auto zone = ComputeZone(Zone, startImg, endImg);
        if (zone) zone->Rotate(false);
        return zone;
    }
    // ComputeZoneTurned, with what the footprint's results read of the frames (left as it is
    // without frames).
    virtual std::unique_ptr<TSampleList> ComputeZoneTurnedScan(const TRect& Zone, int startImg, int endImg,
                                                               TTurnedZoneScan& scan) const {
        auto zone = ComputeZoneTurned(Zone, startImg, endImg);
        if (!zone) return zone;
        scan.Turned = zone->Scan(TFrameScan::MaxImage | TFrameScan::Centre | TFrameScan::MaxCell, 1);
        scan.ZoneCdp.clear();
        for (int k = startImg; k <= endImg; ++k)
            scan.ZoneCdp.push_back(CalculeCdp(k, Zone));
        scan.Loads.clear();
        return zone;
    }
};

// The frames of a recording held as a TSampleList (referenced, not owned).
class TSampleListFrames final : public TTrackFrames {
public:
    explicit TSampleListFrames(const TSampleList& list) : List(list) {}
    // The same with the frames' TFrameScan::Loaded worked out at noise filter `filter`: while
    // CurFilter is that filter, a frame without a loaded cell answers the column tests without
    // being read (a long recording's empty walkway after the last footprint).
    TSampleListFrames(const TSampleList& list, std::vector<std::uint8_t> loaded, std::uint8_t filter)
        : List(list), Loaded(std::move(loaded)), LoadedFilter(filter) {
        if (Loaded.size() != std::size_t(list.Count())) Loaded.clear();
    }

    int FrameCount() const override { return List.Count(); }
    std::uint16_t FrameRate() const override { return List.Freq; }
    TFrameGeometry Geometry() const override {
        const TSample& s = List.Get(0);
        return TFrameGeometry{s.NbrCptX, s.NbrCptY, s.DimCptX, s.DimCptY};
    }
    TPointF CalculeCdp(int k, const TRect& Zone) const override { return List.Get(k).CalculeCdp(Zone); }
    TPointF CalculeMax(int k, const TRect& Zone) const override { return List.Get(k).CalculeMax(Zone); }
    bool CheckCol(int k, int col, int startrow, int endrow) const override {
        if (Blank(k)) return false;
        const TSample& s = List.Get(k);
        if (col < 0 || col >= s.NbrCptX || startrow < 0) return false;
        return s.CheckCol(std::uint16_t(col), std::uint16_t(startrow), endrow);
    }
    // Row by row over the columns of the image among col0 .. col1: the cells in the order
    // they lie in memory, the highest of each row's run compared once.
    bool CheckCols(int k, int col0, int col1, int startrow, int endrow) const override {
        if (Blank(k)) return false;
        const TSample& s = List.Get(k);
        col0 = std::max(col0, 0);
        col1 = std::min(col1, s.NbrCptX - 1);
        endrow = std::min(endrow, s.NbrCptY - 1);
        if (startrow < 0 || col1 < col0) return false;
        const std::uint8_t f = CurFilter;
        for (int r = startrow; r <= endrow; ++r) {
            const std::uint8_t* const row = s.Buffer.data() + std::size_t(r) * std::size_t(s.NbrCptX);
            std::uint8_t top = 0;
            for (int c = col0; c <= col1; ++c)
                top = std::max(top, row[c]);
            if (top > f) return true;
        }
        return false;
    }
    std::unique_ptr<TSampleList> ComputeZone(const TRect& Zone, int startImg, int endImg) const override {
        return List.ComputeZone(Zone, startImg, endImg);
    }

    const TSampleList& List;

private:
    // Frame k is known to hold no cell above CurFilter.
    bool Blank(int k) const {
        return k >= 0 && std::size_t(k) < Loaded.size() && CurFilter == LoadedFilter &&
               !Loaded[std::size_t(k)];
    }

    std::vector<std::uint8_t> Loaded; // TFrameScan::Loaded of the frames; empty when not known
    std::uint8_t LoadedFilter = 0;    // the noise filter Loaded was worked out at
};
