// The response graph (VornaEqualizerGUI::GraphComponent): what it shows and how it paints
// it: the scene, the spectrum and where it moved, the curves, nodes and grid, and the picture kept
// between paints.

#include "view/VornaEqualizerGUI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/BandDesign.h"
#include "engine/OutputAnalyser.h"
#include "ui/Drawing.h"
#include "ui/PixelRounding.h"
#include "view/GradientRows.h"

using Graph = VornaEqualizerGUI::GraphComponent;

namespace
{
    using Processor = VornaEqualizerAudioProcessor;

    constexpr int numSlots = Processor::numBandSlots;

    /** The spectrum's outline width, as a fraction of the view's width. */
    constexpr float spectrumOutlineWidth = 0.0022f;

    /** Dynamic gains this close (dB) draw the same curves and nodes. */
    constexpr float unseenGainChange = 0.001f;

    /** A spectrum point moved by less than this (pixels) draws the same. */
    constexpr float unseenSpectrumMove = 1.0f / 16.0f;

    /** The width of the strips in which a moving spectrum is drawn again (pixels): narrow enough
        that a strip reaches little above and below where the outline moved, wide enough that the
        strips are few. */
    constexpr int spectrumStripWidth = 64;

    /** The sample rate the curves are computed at: the processor's once playback is prepared,
        else 44100 Hz; in single precision, as the filters' design takes it. */
    double curveSampleRate (const Processor& processor) noexcept
    {
        const auto currentRate = processor.getCurrentSampleRate();
        return (double) (float) (currentRate > 1.0 ? currentRate : 44100.0);
    }

    /** A vertical gradient over the plot area, as the spectrum and the dynamic area use. */
    juce::ColourGradient plotGradient (const PlotArea& plot, juce::Colour top, juce::Colour bottom)
    {
        const auto x = plot.left + 0.5f * plot.width;
        return juce::ColourGradient (top, x, plot.top, bottom, x, plot.bottom(), false);
    }

    /** Fills a rounded panel of the given size with an opaque vertical gradient, exactly as
        fillRoundedRectangle with that gradient does. Where the shape covers a whole pixel, the
        gradient's pixel replaces what lies below, so all but the corners is filled with solid
        rows. */
    void fillPanelBackground (juce::Graphics& g, int width, int height, const juce::ColourGradient& gradient, float cornerSize)
    {
        // Each corner is a square of its own, large enough for its rounding to keep its full size
        // and to start and end where the whole shape's does, so it rasterises exactly as the whole
        // shape does there; its inner sides lie on pixel edges.
        const auto w = (float) width, h = (float) height;
        const auto corner = (int) std::ceil (2.0f * cornerSize);

        if (! GradientRows::fillsExactly (g) || height <= 2 * corner || width <= 2 * corner)
        {
            g.setGradientFill (gradient);
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
            return;
        }

        const auto c = (float) corner;
        juce::Path corners;
        corners.addRoundedRectangle (0.0f, 0.0f, c, c, cornerSize, cornerSize, true, false, false, false);
        corners.addRoundedRectangle (w - c, 0.0f, c, c, cornerSize, cornerSize, false, true, false, false);
        corners.addRoundedRectangle (0.0f, h - c, c, c, cornerSize, cornerSize, false, false, true, false);
        corners.addRoundedRectangle (w - c, h - c, c, c, cornerSize, cornerSize, false, false, false, true);
        g.setGradientFill (gradient);
        g.fillPath (corners);

        GradientRows::fill (g, gradient, { corner, 0, width - 2 * corner, corner });
        GradientRows::fill (g, gradient, { 0, corner, width, height - 2 * corner });
        GradientRows::fill (g, gradient, { corner, height - corner, width - 2 * corner, corner });
    }

    /** e^-jw and e^-2jw for one frequency: what every biquad's response at it is made of. */
    struct UnitDelays
    {
        UnitDelays (double frequency, double sampleRate) noexcept
        {
            const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
            cos1 = std::cos (w);
            sin1 = std::sin (w);
            cos2 = std::cos (2.0 * w);
            sin2 = std::sin (2.0 * w);
        }

        double cos1, sin1, cos2, sin2;
    };

    /** A chain of biquads, as the filters hold them (normalised by a0), whose combined magnitude
        is read in dB on the gain axis. */
    class ResponseCurve
    {
    public:
        void add (const BiquadArray& design)
        {
            const auto c = normalise (design);
            biquads.push_back ({ c[0], c[1], c[2], c[3], c[4] });
        }

        /** 20 log10 of the product of the magnitudes, limited to the gain axis; a product that is
            not positive is the floor. */
        float decibelsAt (const UnitDelays& z) const noexcept
        {
            auto powerProduct = 1.0;

            for (const auto& b : biquads)
            {
                const auto numeratorRe = b.b0 + b.b1 * z.cos1 + b.b2 * z.cos2;
                const auto numeratorIm = b.b1 * z.sin1 + b.b2 * z.sin2;
                const auto denominatorRe = 1.0 + b.a1 * z.cos1 + b.a2 * z.cos2;
                const auto denominatorIm = b.a1 * z.sin1 + b.a2 * z.sin2;
                powerProduct *= (numeratorRe * numeratorRe + numeratorIm * numeratorIm)
                              / (denominatorRe * denominatorRe + denominatorIm * denominatorIm);
            }

            constexpr auto axis = PlotArea::gainAxis;

            if (! (powerProduct > 0.0))
                return axis.minimum;

            return (float) juce::jlimit ((double) axis.minimum, (double) axis.maximum, 10.0 * std::log10 (powerProduct));
        }

    private:
        struct Biquad { double b0, b1, b2, a1, a2; };
        std::vector<Biquad> biquads;
    };
}

//==============================================================================
Graph::GraphComponent (VornaEqualizerGUI& ownerView)
    : owner (ownerView)
{
    shownSpectrum = readSpectrum();
}

Graph::~GraphComponent()
{
    // Closing the editor while a node is held must not leave the "Move Band" transaction open:
    // every later edit would join it and record nothing of its own.
    if (draggedBandIndex >= 0)
        endNodeDrag();
}

float Graph::getCornerSize() const
{
    return 0.013f * (float) owner.getWidth();
}

PlotArea Graph::getPlotArea() const
{
    return PlotArea::forGraph ((float) getWidth(), (float) getHeight(), (float) owner.getWidth());
}

//==============================================================================
bool Graph::Scene::paintsLike (const Scene& other) const noexcept
{
    if (powerOn != other.powerOn)
        return false;

    // With power off the graph is a dark panel whatever the bands.
    if (! powerOn)
        return true;

    if (sampleRate != other.sampleRate || selectedBandIndex != other.selectedBandIndex
        || hoveredBandIndex != other.hoveredBandIndex)
        return false;

    for (size_t slot = 0; slot < bands.size(); ++slot)
    {
        const auto& band = bands[slot];
        const auto& otherBand = other.bands[slot];

        if (band.parameters != otherBand.parameters
            || std::abs (band.dynamicGainDb - otherBand.dynamicGainDb) > unseenGainChange)
            return false;
    }

    return true;
}

Graph::Scene Graph::readScene() const
{
    auto& audioProcessor = owner.getProcessor();

    Scene scene;
    scene.powerOn = owner.isPowerOn();
    scene.sampleRate = audioProcessor.getCurrentSampleRate();
    scene.selectedBandIndex = owner.getSelectedBandIndex();
    scene.hoveredBandIndex = hoveredBandIndex;

    for (int slot = 0; slot < numSlots; ++slot)
        if (audioProcessor.isBandActive (slot))
            scene.bands[(size_t) slot] = audioProcessor.getBandSnapshot (slot);

    return scene;
}

Graph::Spectrum Graph::readSpectrum() const
{
    auto& audioProcessor = owner.getProcessor();
    Spectrum spectrum;

    for (int i = 0; i < OutputAnalyser::numPoints; ++i)
        spectrum[(size_t) i] = audioProcessor.getSpectrumDb (i);

    return spectrum;
}

float Graph::getSpectrumReach() const noexcept
{
    // The outline's round caps and joints reach half its width beyond its points, its edge pixels
    // one more.
    return 0.5f * spectrumOutlineWidth * (float) owner.getWidth() + 1.0f;
}

juce::Rectangle<int> Graph::getSpectrumArea() const
{
    return getPlotArea().toRectangle().expanded (getSpectrumReach()).getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

juce::Range<int> Graph::getSpectrumPointsReaching (const PlotArea& plot, float left, float right) const noexcept
{
    // The points stand evenly across the plot, whose axis spans the analyser's frequencies. A span
    // is reached by the points within it, the lines from their neighbours on either side, and the
    // outline around those within its reach; one more point on each side keeps rounding out of it.
    static_assert (OutputAnalyser::frequencyRange.minimum == PlotArea::frequencyAxis.minimum
                   && OutputAnalyser::frequencyRange.maximum == PlotArea::frequencyAxis.maximum);
    constexpr auto numPoints = OutputAnalyser::numPoints;
    const auto spacing = plot.width / (float) (numPoints - 1);
    const auto margin = getSpectrumReach() + spacing;

    if (! (spacing > 0.0f))
        return { 0, numPoints };

    const auto first = (int) std::floor ((left - margin - plot.left) / spacing) - 1;
    const auto last = (int) std::ceil ((right + margin - plot.left) / spacing) + 1;
    return { juce::jlimit (0, numPoints, first), juce::jlimit (0, numPoints, last + 1) };
}

juce::RectangleList<int> Graph::getSpectrumChange (const Spectrum& from, const Spectrum& to) const
{
    const auto plot = getPlotArea();
    const auto area = getSpectrumArea();
    const auto reach = getSpectrumReach();
    juce::RectangleList<int> change;

    // Below both outlines the fill's colour depends on the height alone, above both lies the
    // background: only between them, and within the outline's reach of either, does a pixel change.
    for (auto left = area.getX(); left < area.getRight(); left += spectrumStripWidth)
    {
        const auto right = juce::jmin (left + spectrumStripWidth, area.getRight());
        const auto points = getSpectrumPointsReaching (plot, (float) left, (float) right);
        auto moved = false;
        auto top = std::numeric_limits<float>::max();
        auto bottom = std::numeric_limits<float>::lowest();

        for (auto i = points.getStart(); i < points.getEnd(); ++i)
        {
            const auto before = plot.spectrumDbToY (from[(size_t) i]), after = plot.spectrumDbToY (to[(size_t) i]);
            moved = moved || std::abs (before - after) >= unseenSpectrumMove;
            top = juce::jmin (top, before, after);
            bottom = juce::jmax (bottom, before, after);
        }

        if (! moved)
            continue;

        const auto strip = juce::Rectangle<int>::leftTopRightBottom (left, (int) std::floor (top - reach),
                                                                     right, (int) std::ceil (bottom + reach));
        change.addWithoutMerging (strip.getIntersection (area));
    }

    return change;
}

//==============================================================================
bool Graph::PictureInputs::drawsLike (const PictureInputs& other) const noexcept
{
    return width == other.width && height == other.height && scale == other.scale && viewWidth == other.viewWidth
        && scene.paintsLike (other.scene);
}

void Graph::paint (juce::Graphics& g)
{
    if (! owner.isPowerOn())
    {
        drawPowerOff (g);
        return;
    }

    if (paintFromPicture (g))
        return;

    drawBackground (g);
    drawSpectrum (g, shownSpectrum);
    drawAboveSpectrum (g);
}

bool Graph::paintFromPicture (juce::Graphics& g)
{
    // At a whole-number scale every pixel of the graph is a whole block of device pixels, so the
    // picture lands on the device grid just as the drawing would.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! usesPicture || scale < 1.0f || scale != std::floor (scale) || getWidth() <= 0 || getHeight() <= 0)
    {
        picture.clear();
        pictureInputs.reset();
        return false;
    }

    const PictureInputs inputs { getWidth(), getHeight(), (int) scale, owner.getWidth(), readScene() };

    if (pictureInputs.has_value() && inputs.drawsLike (*pictureInputs))
    {
        const auto change = getSpectrumChange (pictureSpectrum, shownSpectrum);

        if (! change.isEmpty())
        {
            const auto spectrum = shownSpectrum;
            picture.redrawWithin (change, [this, &spectrum] (juce::Graphics& context, juce::Rectangle<int> area)
                                  { drawSpectrum (context, spectrum, area); });
            pictureSpectrum = spectrum;
        }
    }
    else
    {
        // A scene that changes with every paint (bands moving) is cheaper drawn than kept: the
        // picture is drawn once a scene has been painted twice.
        if (! lastDrawnInputs.has_value() || ! inputs.drawsLike (*lastDrawnInputs))
        {
            lastDrawnInputs = inputs;
            return false;
        }

        const auto spectrum = shownSpectrum;
        picture.redraw (getWidth(), getHeight(), (int) scale,
                        [this] (juce::Graphics& context) { drawBackground (context); },
                        [this, &spectrum] (juce::Graphics& context, juce::Rectangle<int>) { drawSpectrum (context, spectrum); },
                        [this] (juce::Graphics& context) { drawAboveSpectrum (context); });
        pictureInputs = inputs;
        pictureSpectrum = spectrum;
    }

    picture.drawTo (g);
    return true;
}

void Graph::drawPowerOff (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cornerSize = getCornerSize();

    fillPanelBackground (g, getWidth(), getHeight(), juce::ColourGradient (juce::Colour (0xFF000000), 0.5f * w, 0.0f,
                                                                           juce::Colour (0xFF000000), 0.5f * w, h, false), cornerSize);
    g.setColour (juce::Colour (0x08FFFFFF));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), cornerSize, 1.0f);
}

void Graph::drawBackground (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    fillPanelBackground (g, getWidth(), getHeight(), juce::ColourGradient (juce::Colour (0xFF0A1117), 0.5f * w, 0.0f,
                                                                           juce::Colour (0xFF050A0F), 0.5f * w, h, false), getCornerSize());
}

void Graph::drawAboveSpectrum (juce::Graphics& g)
{
    const auto plot = getPlotArea();

    drawGrid (g, plot.toRectangle());
    drawCurves (g, plot.toRectangle());

    auto& audioProcessor = owner.getProcessor();
    auto anyActive = false;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (audioProcessor.isBandActive (slot))
        {
            anyActive = true;
            drawNode (g, plot, slot, audioProcessor.getBandSnapshot (slot));
        }
    }

    if (! anyActive)
        drawHint (g, plot);
}

void Graph::drawSpectrum (juce::Graphics& g, const Spectrum& spectrum, std::optional<juce::Rectangle<int>> area) const
{
    constexpr auto numPoints = OutputAnalyser::numPoints;
    const auto plot = getPlotArea();

    // Within an area, the points that reach into it draw there what all of them draw.
    const auto points = area.has_value() ? getSpectrumPointsReaching (plot, (float) area->getX(), (float) area->getRight())
                                         : juce::Range<int> (0, numPoints);

    if (points.getLength() < 2)
        return;

    juce::Path fill, outline;
    fill.preallocateSpace (3 * (points.getLength() + 3));
    outline.preallocateSpace (3 * points.getLength());

    for (auto i = points.getStart(); i < points.getEnd(); ++i)
    {
        const juce::Point<float> point { plot.frequencyToX (OutputAnalyser::pointFrequency (i)),
                                         plot.spectrumDbToY (spectrum[(size_t) i]) };
        if (i == points.getStart())
        {
            fill.startNewSubPath (point.x, plot.bottom());
            outline.startNewSubPath (point);
        }
        else
        {
            outline.lineTo (point);
        }

        fill.lineTo (point);
    }

    fill.lineTo (plot.frequencyToX (OutputAnalyser::pointFrequency (points.getEnd() - 1)), plot.bottom());
    fill.closeSubPath();

    g.setGradientFill (plotGradient (plot, owner.getPaletteColour (spectrumFillTopColour),
                                     owner.getPaletteColour (spectrumFillBottomColour)));
    g.fillPath (fill);

    g.setColour (owner.getPaletteColour (spectrumLineColour));
    g.strokePath (outline, Drawing::curvedStroke (spectrumOutlineWidth * (float) owner.getWidth()));
}

void Graph::drawGrid (juce::Graphics& g, juce::Rectangle<float> plotRectangle) const
{
    static constexpr float freqs[] { 20.0f, 40.0f, 80.0f, 160.0f, 320.0f, 640.0f, 1250.0f, 2500.0f, 5000.0f, 10000.0f, 20000.0f };
    constexpr auto gainLineSpacing = 6.0f;

    const auto plot = PlotArea::fromRectangle (plotRectangle);
    const auto W = (float) owner.getWidth();
    const auto lineColour = juce::Colour (0x12FFFFFF);
    const auto labelColour = juce::Colour (0x6ECDE2EE);
    const juce::Font labelFont (0.0096f * W);

    g.setColour (lineColour);

    for (const auto f : freqs)
    {
        const auto x = plot.frequencyToX (f);

        if (plot.bottom() > plot.top)
            g.drawVerticalLine (roundHalfAway (x), plot.top, plot.bottom());

        g.setFont (labelFont);
        g.setColour (labelColour);
        g.drawText (frequencyGridLabel (f), juce::Rectangle<float> (x - 0.02f * W, plot.bottom() + 0.004f * W, 0.04f * W, 0.016f * W),
                    juce::Justification::centred, true);
        g.setColour (lineColour);
    }

    // A line every 6 dB across the gain axis, from its bottom.
    for (auto gain = PlotArea::gainAxis.minimum; gain <= PlotArea::gainAxis.maximum; gain += gainLineSpacing)
    {
        const auto y = plot.gainToY (gain);

        g.setColour (gain == 0.0f ? juce::Colour (0x5A78DCFF) : lineColour);

        if (plot.right() > plot.left)
            g.drawHorizontalLine (roundHalfAway (y), plot.left, plot.right());

        g.setColour (labelColour);
        g.setFont (labelFont);
        g.drawText (juce::String (juce::roundToInt (gain)) + " dB",
                    juce::Rectangle<float> (plot.left + 0.004f * W, y - 0.008f * W, 0.058f * W, 0.016f * W),
                    juce::Justification::centredLeft, true);
    }
}

//==============================================================================
bool Graph::CurveBand::operator== (const CurveBand& other) const noexcept
{
    return type == other.type && frequency == other.frequency && q == other.q && gain == other.gain
        && effectiveGain == other.effectiveGain;
}

std::vector<Graph::CurveBand> Graph::collectCurveBands() const
{
    auto& audioProcessor = owner.getProcessor();
    std::vector<CurveBand> bands;
    bands.reserve ((size_t) numSlots);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (! audioProcessor.isBandActive (slot))
            continue;

        const auto snapshot = audioProcessor.getBandSnapshot (slot);
        const auto& band = snapshot.parameters;
        const auto isDynamic = band.mode == BandMode::Dynamic;
        bands.push_back ({ static_cast<int> (band.type), band.frequency, band.q, band.gain,
                           isDynamic ? band.gain + snapshot.dynamicGainDb : band.gain });
    }

    return bands;
}

Graph::CurveData Graph::buildCurves (juce::Rectangle<float> plotRectangle) const
{
    return buildCurvesFor (collectCurveBands(), plotRectangle);
}

Graph::CurveData Graph::buildCurvesFor (const std::vector<CurveBand>& bands, juce::Rectangle<float> plotRectangle) const
{
    const auto plot = PlotArea::fromRectangle (plotRectangle);
    const auto sampleRate = curveSampleRate (owner.getProcessor());

    // Above the engine's design limit the filters have no response of their own to show (and the
    // magnitude would be read above half the sample rate, mirrored): the curve holds its last value.
    const auto highestEvaluatedFrequency = (double) maximumDesignFrequency (sampleRate);

    // The designs the audio path would run for these settings: at the set gains and at the moved ones.
    ResponseCurve staticResponse, dynamicResponse;

    for (const auto& band : bands)
    {
        const auto type = effectiveType (band.type);
        staticResponse.add (makeBandCoefficientArray (type, band.frequency, band.q, band.gain, sampleRate));
        dynamicResponse.add (makeBandCoefficientArray (type, band.frequency, band.q, band.effectiveGain, sampleRate));
    }

    const auto numColumns = (int) plot.width + 1;
    std::vector<juce::Point<float>> staticPoints ((size_t) numColumns), dynamicPoints ((size_t) numColumns);
    auto largestDistance = 0.0f;

    for (int i = 0; i < numColumns; ++i)
    {
        const auto x = plot.left + (float) i;
        const auto frequency = juce::jmin ((double) plot.xToFrequency (x), highestEvaluatedFrequency);
        const UnitDelays delays (frequency, sampleRate);

        staticPoints[(size_t) i] = { x, plot.gainToY (staticResponse.decibelsAt (delays)) };
        dynamicPoints[(size_t) i] = { x, plot.gainToY (dynamicResponse.decibelsAt (delays)) };
        largestDistance = juce::jmax (largestDistance, std::abs (staticPoints[(size_t) i].y - dynamicPoints[(size_t) i].y));
    }

    CurveData curves;
    curves.staticCurve.preallocateSpace (3 * numColumns);
    curves.dynamicCurve.preallocateSpace (3 * numColumns);

    for (int i = 0; i < numColumns; ++i)
    {
        if (i == 0)
        {
            curves.staticCurve.startNewSubPath (staticPoints[0]);
            curves.dynamicCurve.startNewSubPath (dynamicPoints[0]);
        }
        else
        {
            curves.staticCurve.lineTo (staticPoints[(size_t) i]);
            curves.dynamicCurve.lineTo (dynamicPoints[(size_t) i]);
        }
    }

    curves.isValid = true;
    curves.showDynamic = largestDistance > 0.6f;

    if (curves.showDynamic)
    {
        curves.dynamicArea.preallocateSpace (6 * numColumns + 1);
        curves.dynamicArea.startNewSubPath (staticPoints[0]);

        for (int i = 1; i < numColumns; ++i)
            curves.dynamicArea.lineTo (staticPoints[(size_t) i]);

        for (int i = numColumns; --i >= 0;)
            curves.dynamicArea.lineTo (dynamicPoints[(size_t) i]);

        curves.dynamicArea.closeSubPath();
    }

    return curves;
}

void Graph::drawCurves (juce::Graphics& g, juce::Rectangle<float> plotRectangle)
{
    const auto W = (float) owner.getWidth();
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto sampleRate = curveSampleRate (owner.getProcessor());
    auto bands = collectCurveBands();

    const auto isStillDrawn = curveOutlines.has_value() && curveOutlines->bands == bands && curveOutlines->sampleRate == sampleRate
                           && curveOutlines->plot == plotRectangle && curveOutlines->viewWidth == W
                           && curveOutlines->pixelScale == pixelScale;

    if (! isStillDrawn)
    {
        // Stroked as Graphics::strokePath strokes, at the context's pixel scale.
        const auto stroke = [pixelScale] (const juce::Path& path, float width)
        {
            juce::Path outline;
            Drawing::curvedStroke (width).createStrokedPath (outline, path, {}, pixelScale);
            return outline;
        };

        CurveOutlines outlines;
        outlines.curves = buildCurvesFor (bands, plotRectangle);
        outlines.staticGlow = stroke (outlines.curves.staticCurve, 0.009f * W);
        outlines.staticLine = stroke (outlines.curves.staticCurve, 0.0038f * W);

        if (outlines.curves.showDynamic)
            outlines.dynamicLine = stroke (outlines.curves.dynamicCurve, 0.0024f * W);

        outlines.bands = std::move (bands);
        outlines.sampleRate = sampleRate;
        outlines.plot = plotRectangle;
        outlines.viewWidth = W;
        outlines.pixelScale = pixelScale;
        curveOutlines = std::move (outlines);
    }

    const auto& outlines = *curveOutlines;

    if (! outlines.curves.isValid)
        return;

    if (outlines.curves.showDynamic)
    {
        g.setGradientFill (plotGradient (PlotArea::fromRectangle (plotRectangle), owner.getPaletteColour (dynamicFillTopColour),
                                         owner.getPaletteColour (dynamicFillBottomColour)));
        g.fillPath (outlines.curves.dynamicArea);
    }

    g.setColour (owner.getPaletteColour (curveGlowColour));
    g.fillPath (outlines.staticGlow);
    g.setColour (owner.getPaletteColour (accentLightColour));
    g.fillPath (outlines.staticLine);

    if (outlines.curves.showDynamic)
    {
        g.setColour (owner.getPaletteColour (dynamicAccentColour).withAlpha ((juce::uint8) 0xF0));
        g.fillPath (outlines.dynamicLine);
    }
}

//==============================================================================
void Graph::drawNode (juce::Graphics& g, const PlotArea& plot, int slot,
                      const VornaEqualizerAudioProcessor::BandSnapshot& snapshot) const
{
    const auto& band = snapshot.parameters;
    const auto W = (float) owner.getWidth();
    const auto r = 0.0102f * W;
    const auto centre = nodePosition (plot, band);
    const auto isDynamic = band.mode == BandMode::Dynamic;

    const auto base = owner.getPaletteColour (isDynamic ? dynamicNodeColour : staticNodeColour);
    const auto amount = isDynamic ? juce::jmin (1.0f, std::abs (snapshot.dynamicGainDb) / juce::jmax (std::abs (band.range), 0.1f))
                                  : 0.0f;

    const auto isSelected = slot == owner.getSelectedBandIndex();
    const auto isHovered = slot == hoveredBandIndex;
    const auto fillColour = isSelected ? base.brighter (0.3f) : base;
    const auto ringColour = isSelected ? juce::Colour (0xFFFFFFFF) : base.brighter (isHovered ? 0.35f : 0.12f);
    const auto ringWidth = isSelected ? 0.0024f * W * 1.5f : 0.0024f * W;

    const auto circle = [centre] (float radius)
    {
        return juce::Rectangle<float> (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    };

    if (isDynamic)
    {
        const auto alpha = 0.15f + 0.22f * amount;
        g.setColour (fillColour.withAlpha ((juce::uint8) std::round (255.0f * alpha)));
        g.fillEllipse (circle ((1.8f + 0.9f * amount) * r));
    }

    g.setColour (juce::Colour (0xB403070A));
    g.fillEllipse (circle (1.18f * r));

    g.setColour (fillColour);
    g.fillEllipse (circle (r));

    if (isDynamic && amount > 0.02f)
    {
        const auto barHeight = 1.35f * r * amount;
        g.setColour (juce::Colour (0xD0ECFAF6));
        g.fillRoundedRectangle (centre.x - 0.18f * r, centre.y + 0.54f * r - barHeight, 0.36f * r, barHeight, 0.12f * r);
    }

    g.setColour (ringColour);
    g.drawEllipse (circle (1.18f * r), ringWidth);
}

void Graph::drawHint (juce::Graphics& g, const PlotArea& plot) const
{
    const auto W = (float) owner.getWidth();

    g.setColour (juce::Colour (0xBCD6E5ED));
    g.setFont (juce::Font (0.0098f * W));
    g.drawFittedText ("Use + Add Band or right-click the display to create a band.",
                      juce::Rectangle<int> (roundHalfAway (plot.left + 0.007f * W), roundHalfAway (plot.bottom() - 0.03f * W),
                                            roundHalfAway (0.48f * plot.width), roundHalfAway (0.022f * W)),
                      juce::Justification::centredLeft, 2);
}
