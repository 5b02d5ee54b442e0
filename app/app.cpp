// Application shell library; its sources are added as the shell is built.
