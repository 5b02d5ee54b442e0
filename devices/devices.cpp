// Plate devices library; its sources are added as the drivers are built.
