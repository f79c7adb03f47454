// Test hooks of StringCipher; not for product code.
#pragma once

// Makes the cipher provider available or not for StringCipher objects made afterwards.
void SetStringCipherProviderAvailableForTesting(bool available);

// Puts the key piece back to the program's built-in value.
void ResetStringCipherKeyPieceForTesting();
