// Automatic-export recipes ("exportcfg.xml"), and what a run takes from their items.
#include "fuzz_input.h"

#include "exchange/kxexport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // The first two bytes, low byte first, give the image count from 0 to 65535: bytes 05 01 make
    // 261. The recipe is parsed from what follows them.
    const int nbImage = in.U16();
    try {
        const TExportRecipe recipe = ParseExportRecipe(in.Rest());
        // Whatever text the recipe holds, even none, the folder name made from it must be a single
        // path component that stays below its parent.
        for (const QString& name : {recipe.FileStruct, recipe.NotifyApplication, recipe.RootElement}) {
            const QString safe = SafeFolderName(name);
            if (safe.isEmpty() || safe.contains(QLatin1Char('/')) || safe.contains(QLatin1Char('\\')) ||
                safe == QLatin1String(".") || safe == QLatin1String(".."))
                std::abort();
        }
        for (const TRecipeItem& item : recipe.Items) {
            for (TTypeAcq kind : {taStatic, taDynamic, taPosturo, taMarvex, taRunning})
                ItemSelected(item, KindWord(kind));
            for (const auto& res : {item.XRes, item.YRes}) {
                const int r = RecipeResolution(res);
                if (r < 1 || r > 1200) std::abort();
            }
            // The range may reach one past either end of 1 to nbImage: with 5 images, 0 and 6 pass
            // and 7 aborts.
            for (int image : RecipeImageRange(item.ImgNumber, nbImage)) {
                if (image < 0 || image > nbImage + 1) std::abort();
                ImageNumberSuffix(image, nbImage);
            }
        }
    } catch (const RecipeError&) {
    }
    return 0;
}
